/*
 * Exercises the background worker that carries out a list of disk steps, together with the layout
 * comparison and disk summary declared in the same header. The worker reaches the system through
 * three injected functions: an elevation query, a disk read and a script run. Here these are
 * lambdas over a shared fake that records calls and can fail, throw or pause on demand. A test
 * sets up the fake, starts the worker, waits until its handle reports done, and then compares the
 * state snapshot with what the fake recorded. Two gates let a test stop the worker at a known
 * point, so the stop tests do not depend on timing.
 */
#include "exec/execution_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace halvorine {
namespace {

// These three texts are compared with the worker's message in full, so a change of wording in the
// worker has to be repeated here.
const std::string admin_message = "É preciso executar como administrador.";
const std::string changed_message =
    "Os discos mudaram desde o planejamento. Nada foi executado. Atualize e refaça as operações.";
const std::string stopped_message = "Interrompido a seu pedido antes da próxima operação.";

// ---------------------------------------------------------------- disks

Partition entry(std::uint64_t offset, std::uint64_t size, std::optional<char> letter, std::string fs,
                PartitionKind kind = PartitionKind::BasicData) {
    // The id is simply the offset, so it is unique within one disk but repeats across disks: the
    // first partitions of disk 0 and disk 1 both start at 1 MiB and share an id.
    Partition p;
    p.offset = offset;
    p.size = size;
    p.letter = letter;
    p.file_system = std::move(fs);
    p.kind = kind;
    p.label = "Dados";
    p.id = offset;
    return p;
}

Disk disk(std::uint32_t number, std::vector<Partition> partitions) {
    Disk d;
    d.model = "Samsung SSD 870 SATA";
    d.bus = "SATA";
    d.number = number;
    d.size = 500 * GiB;
    d.bytes_per_sector = 512;
    d.style = PartitionStyle::Gpt;
    d.partitions = std::move(partitions);
    return d;
}

// The layout that plans are made against. It is built anew on each call, so a test can alter one
// copy and still compare it with an untouched one. On disk 0 the entries follow each other without
// gaps: 1 MiB + 100 MiB gives 101 MiB for C:, and the free area starts 200 GiB later.
std::vector<Disk> two_disks() {
    return {
        disk(0, {entry(1 * MiB, 100 * MiB, std::nullopt, "FAT32", PartitionKind::EfiSystem),
                 entry(101 * MiB, 200 * GiB, 'C', "NTFS"),
                 entry(101 * MiB + 200 * GiB, 299 * GiB, std::nullopt, "", PartitionKind::Unallocated)}),
        disk(1, {entry(1 * MiB, 400 * GiB, 'D', "NTFS")}),
    };
}

// Pins down which differences between the planned and the fresh disks block a run. Labels, usage,
// flags and free areas may differ; the number, order, model, size and style of the disks may not,
// nor the offset, size, letter or file system of a real partition.
TEST(DiskLayoutsMatch, OnlyWhatAStepReliesOnCounts) {
    // `change` edits a fresh copy of the layout, and `still_matches` is the expected verdict after
    // that single edit.
    struct Case {
        const char* what;
        std::function<void(std::vector<Disk>&)> change;
        bool still_matches;
    };
    const Case cases[] = {
        {"nothing changed", [](auto&) {}, true},
        {"label", [](auto& d) { d[0].partitions[1].label = "Sistema"; }, true},
        {"used bytes and cluster size", [](auto& d) { d[0].partitions[1].used = 5 * GiB; d[0].partitions[1].cluster_size = 4096; }, true},
        {"id, kind and flags", [](auto& d) {
             // Five fields change at once because none of them may count; if this row fails, try
             // them one by one to find the field that does.
             Partition& p = d[1].partitions[0];
             p.id = 99, p.kind = PartitionKind::Recovery, p.hidden = true, p.active = true, p.is_boot_volume = true;
         }, true},
        {"bus, sector size, removable", [](auto& d) { d[1].bus = "USB", d[1].bytes_per_sector = 4096, d[1].removable = true; }, true},
        {"free area only", [](auto& d) { d[0].partitions[2].size -= 10 * MiB; }, true},
        {"a new partition", [](auto& d) { d[0].partitions.push_back(entry(300 * GiB, 1 * GiB, std::nullopt, "NTFS")); }, false},
        {"moved by one byte", [](auto& d) { d[1].partitions[0].offset += 1; }, false},
        {"size", [](auto& d) { d[1].partitions[0].size += 1; }, false},
        {"drive letter changed", [](auto& d) { d[1].partitions[0].letter = 'E'; }, false},
        {"drive letter removed", [](auto& d) { d[1].partitions[0].letter.reset(); }, false},
        {"file system", [](auto& d) { d[1].partitions[0].file_system = "exFAT"; }, false},
        {"model", [](auto& d) { d[0].model = "Outro disco"; }, false},
        {"style", [](auto& d) { d[1].style = PartitionStyle::Mbr; }, false},
        {"disk size", [](auto& d) { d[1].size += 512; }, false},
        {"disk number", [](auto& d) { d[1].number = 2; }, false},
        {"a disk gone", [](auto& d) { d.pop_back(); }, false},
        {"a new disk", [](auto& d) { d.push_back(disk(2, {})); }, false},
        {"same disks in another order", [](auto& d) { std::swap(d[0], d[1]); }, false},
    };
    for (const auto& c : cases) {
        // A new copy per row keeps one row's edit from leaking into the next.
        std::vector<Disk> fresh = two_disks();
        c.change(fresh);
        EXPECT_EQ(disk_layouts_match(two_disks(), fresh), c.still_matches) << c.what;
    }
}

// Disk 0 holds three entries, the last one unallocated. Two must remain, in their order, so index
// 1 is still C: at 101 MiB.
TEST(DiskSummary, LeavesOutFreeAreasAndNamesTheStyle) {
    DiskSummary summary = disk_summary(two_disks()[0]);
    EXPECT_EQ(summary.style_name, "GPT");
    ASSERT_EQ(summary.partitions.size(), 2u);
    EXPECT_EQ(summary.partitions[1].offset, 101 * MiB);
    EXPECT_EQ(summary.partitions[1].letter, 'C');
    EXPECT_EQ(summary.partitions[1].file_system, "NTFS");
}

// ---------------------------------------------------------------- the worker

// Opens on destruction too, so a failed assertion never leaves a worker stuck.
class Gate {
public:
    ~Gate() { open(); }
    void open() {
        // A promise accepts a value once and throws on a second attempt. The exchange lets only
        // the first caller through, so an explicit open followed by the one in the destructor is
        // fine.
        if (!opened_.exchange(true)) promise_.set_value();
    }
    void wait() const { future_.wait(); }

private:
    std::promise<void> promise_;
    // Must stay below `promise_`: members are initialised in declaration order, and this one takes
    // its future from it. A shared future can be waited on repeatedly, and returns at once when
    // the gate is already open.
    std::shared_future<void> future_ = promise_.get_future().share();
    std::atomic<bool> opened_{false};
};

// The system as the worker sees it. Shared with the worker's services, so it
// outlives whatever the worker still does.
struct FakeSystem {
    // Guards the fields the worker touches while it runs. Tests fill in the switches before the
    // start and read `ran` and `reads` only after the worker is done, so they do so without the
    // lock.
    std::mutex mutex;
    bool elevated = true;
    std::vector<Disk> disks = two_disks();
    int reads = 0;
    std::vector<std::string> ran;
    std::map<std::string, std::string> failures;  // script -> error text
    std::string throws_on;                       // script whose run throws
    std::string holds_on;                        // script whose run waits for `release`
    bool hold_elevation = false;                 // the elevation query waits for `release`
    Gate reached;                                // opened when a hold begins
    Gate release;
};

// Each lambda holds its own shared pointer to the fake.
// DoneIsSetLastWithTheFinalStateAndNothingHeld counts these owners to tell whether the worker has
// released its services.
ExecutionServices services_of(const std::shared_ptr<FakeSystem>& fake) {
    return {
        [fake] {
            // `reached` opens before the wait on `release`. The other way round, a test waiting
            // for the hold to begin and the worker waiting for its release would block each other
            // for good.
            if (fake->hold_elevation) {
                fake->reached.open();
                fake->release.wait();
            }
            return fake->elevated;
        },
        [fake] {
            std::lock_guard lock(fake->mutex);
            ++fake->reads;
            return fake->disks;
        },
        [fake](const std::string& script) -> std::optional<std::string> {
            {
                // The script is recorded before it can pause, throw or fail, so `ran` lists
                // attempts, not successes. The inner scope gives up the mutex before a possible
                // hold, which may last as long as the test likes.
                std::lock_guard lock(fake->mutex);
                fake->ran.push_back(script);
            }
            if (script == fake->holds_on) {
                fake->reached.open();
                fake->release.wait();
            }
            if (script == fake->throws_on) throw std::runtime_error("falha simulada");
            std::lock_guard lock(fake->mutex);
            auto failure = fake->failures.find(script);
            // An error text means the step failed; an empty optional means it succeeded.
            if (failure != fake->failures.end()) return failure->second;
            return std::nullopt;
        },
    };
}

// The scripts are mere tokens that the fake compares with its switches, so "s2" picks out the
// second step in `failures`, `throws_on` and `holds_on`.
std::vector<ExecStep> three_steps() {
    return {
        {"Criar partição de 10.00 GB em Disco 1", "s1", false},
        {"Formatar D: como NTFS", "s2", true},
        {"Alterar rótulo de D:", "s3", false},
    };
}

JobHandle<ExecState> start(const std::shared_ptr<FakeSystem>& fake, std::vector<ExecStep> steps) {
    // The initial state has to be made before the steps are moved into the input. Folding both
    // into the call below would leave their order to the compiler, and the state might be built
    // from an emptied vector.
    ExecState initial = initial_exec_state(steps);
    return spawn_execution_worker(std::move(initial), ExecutionInput{two_disks(), std::move(steps)},
                                  services_of(fake));
}

// Polls for 60000 rounds of at least 1 ms, so a worker that never finishes turns into a failed
// assertion after a minute or more.
bool wait_done(const JobHandle<ExecState>& handle) {
    for (int i = 0; i < 60000; ++i) {
        if (handle.is_done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// `current_step` counts from zero and stays on the last step, while the printed lines count from
// one: after three steps it is 2, `completed_steps` is 3 and the last line begins with "3.". The
// single read shows that the layout is checked once per run, not before each step.
TEST(ExecutionJob, EveryStepSucceeds) {
    auto fake = std::make_shared<FakeSystem>();
    auto handle = start(fake, three_steps());
    ASSERT_TRUE(wait_done(handle));
    ExecState state = handle.snapshot();
    EXPECT_EQ(state.lines, (std::vector<std::string>{
                               "1. Criar partição de 10.00 GB em Disco 1 — concluída",
                               "2. Formatar D: como NTFS — concluída",
                               "3. Alterar rótulo de D: — concluída",
                           }));
    EXPECT_FALSE(state.message);
    EXPECT_EQ(state.completed_steps, 3u);
    EXPECT_EQ(state.current_step, 2u);
    EXPECT_EQ(state.total_steps, 3u);
    EXPECT_EQ(fake->ran, (std::vector<std::string>{"s1", "s2", "s3"}));
    EXPECT_EQ(fake->reads, 1);
}

// The failing step keeps its line, with the error text after FALHOU, and the bare text becomes the
// message. It is not counted as completed, and "s3" must not appear among the scripts that ran.
TEST(ExecutionJob, AFailingStepEndsTheRun) {
    auto fake = std::make_shared<FakeSystem>();
    fake->failures["s2"] = "O volume está em uso.";
    auto handle = start(fake, three_steps());
    ASSERT_TRUE(wait_done(handle));
    ExecState state = handle.snapshot();
    EXPECT_EQ(state.lines, (std::vector<std::string>{
                               "1. Criar partição de 10.00 GB em Disco 1 — concluída",
                               "2. Formatar D: como NTFS — FALHOU: O volume está em uso.",
                           }));
    EXPECT_EQ(state.message, "O volume está em uso.");
    EXPECT_EQ(state.completed_steps, 1u);
    EXPECT_EQ(state.current_step, 1u);
    EXPECT_EQ(fake->ran, (std::vector<std::string>{"s1", "s2"}));
}

TEST(ExecutionJob, AStopDuringAStepLetsItFinishAndRunsNoMore) {
    auto fake = std::make_shared<FakeSystem>();
    fake->holds_on = "s2";
    auto handle = start(fake, three_steps());
    // Returns once "s2" has been entered. From here until the release the worker stands still,
    // which makes the snapshot below predictable.
    fake->reached.wait();

    // While step 2 runs, its line says so and the lock is free for the window.
    ExecState during = handle.snapshot();
    EXPECT_EQ(during.lines, (std::vector<std::string>{
                                "1. Criar partição de 10.00 GB em Disco 1 — concluída",
                                "2. Formatar D: como NTFS — em andamento",
                            }));
    EXPECT_EQ(during.current_step, 1u);
    EXPECT_TRUE(handle.is_running());

    // The stop must be requested before the release. In the opposite order the worker could finish
    // step 2 and enter step 3 before it saw the request.
    handle.request_stop();
    fake->release.open();
    ASSERT_TRUE(wait_done(handle));
    ExecState state = handle.snapshot();
    EXPECT_EQ(state.lines.size(), 2u);
    EXPECT_EQ(state.lines[1], "2. Formatar D: como NTFS — concluída");
    EXPECT_EQ(state.message, stopped_message);
    EXPECT_EQ(state.completed_steps, 2u);
    EXPECT_EQ(fake->ran, (std::vector<std::string>{"s1", "s2"}));
}

// Holding the worker in the elevation query places the stop before the first step. The checks
// themselves would pass, so the empty result can only come from the stop.
TEST(ExecutionJob, AStopBeforeTheFirstStepRunsNothing) {
    auto fake = std::make_shared<FakeSystem>();
    fake->hold_elevation = true;
    auto handle = start(fake, three_steps());
    fake->reached.wait();
    handle.request_stop();
    fake->release.open();
    ASSERT_TRUE(wait_done(handle));
    ExecState state = handle.snapshot();
    EXPECT_TRUE(state.lines.empty());
    EXPECT_EQ(state.message, stopped_message);
    EXPECT_EQ(state.completed_steps, 0u);
    EXPECT_TRUE(fake->ran.empty());
}

// The `reads` column also fixes the order of the checks: without elevation the disks are not read
// at all (0), while a changed layout is noticed by the one read (1). The total stays at 3, so the
// window can still show how much was planned.
TEST(ExecutionJob, NothingRunsWhenTheChecksFail) {
    struct Case {
        const char* what;
        std::function<void(FakeSystem&)> arrange;
        std::string message;
        int reads;
    };
    const Case cases[] = {
        {"not elevated", [](FakeSystem& f) { f.elevated = false; }, admin_message, 0},
        {"disks changed", [](FakeSystem& f) { f.disks[1].partitions[0].letter = 'E'; }, changed_message, 1},
    };
    for (const auto& c : cases) {
        auto fake = std::make_shared<FakeSystem>();
        c.arrange(*fake);
        auto handle = start(fake, three_steps());
        ASSERT_TRUE(wait_done(handle)) << c.what;
        ExecState state = handle.snapshot();
        EXPECT_TRUE(state.lines.empty()) << c.what;
        EXPECT_EQ(state.message, c.message) << c.what;
        EXPECT_EQ(state.completed_steps, 0u) << c.what;
        EXPECT_EQ(state.total_steps, 3u) << c.what;
        EXPECT_EQ(fake->reads, c.reads) << c.what;
        EXPECT_TRUE(fake->ran.empty()) << c.what;
    }
}

// The one disk read shows that an empty plan still goes through the checks before it ends, and no
// message means that nothing went wrong.
TEST(ExecutionJob, APlanWithoutStepsEndsWithoutMessage) {
    auto fake = std::make_shared<FakeSystem>();
    auto handle = start(fake, {});
    ASSERT_TRUE(wait_done(handle));
    ExecState state = handle.snapshot();
    EXPECT_FALSE(state.message);
    EXPECT_EQ(state.completed_steps, 0u);
    EXPECT_EQ(state.total_steps, 0u);
    EXPECT_EQ(fake->reads, 1);
}

// An exception during a step is reported like a failed step, with "Erro interno: " before its
// text, and the steps after it do not run.
TEST(ExecutionJob, AnExceptionInTheWorkerBecomesAFailureNeverASuccess) {
    auto fake = std::make_shared<FakeSystem>();
    fake->throws_on = "s2";
    auto handle = start(fake, three_steps());
    ASSERT_TRUE(wait_done(handle));
    ExecState state = handle.snapshot();
    EXPECT_EQ(state.lines, (std::vector<std::string>{
                               "1. Criar partição de 10.00 GB em Disco 1 — concluída",
                               "2. Formatar D: como NTFS — FALHOU: Erro interno: falha simulada",
                           }));
    EXPECT_EQ(state.message, "Erro interno: falha simulada");
    EXPECT_EQ(state.completed_steps, 1u);
    EXPECT_EQ(fake->ran, (std::vector<std::string>{"s1", "s2"}));

    // Before any step: no line to mark, the message alone tells.
    auto reader_throws = std::make_shared<FakeSystem>();
    ExecutionServices services = services_of(reader_throws);
    // Replaces only the disk read. Elevation still passes, so the exception is raised between the
    // start of the worker and its first step.
    services.read_disks = []() -> std::vector<Disk> { throw std::runtime_error("leitura impossível"); };
    auto second = spawn_execution_worker(initial_exec_state(three_steps()), ExecutionInput{two_disks(), three_steps()},
                                         std::move(services));
    ASSERT_TRUE(wait_done(second));
    ExecState early = second.snapshot();
    EXPECT_TRUE(early.lines.empty());
    EXPECT_EQ(early.message, "Erro interno: leitura impossível");
}

// The last step fails on purpose, so the worker's final writes cover both a line and the message,
// and a snapshot taken too early would lack one of them.
TEST(ExecutionJob, DoneIsSetLastWithTheFinalStateAndNothingHeld) {
    // Spin on done without sleeping: a flag set before the last write, or
    // before the worker let go of its services, would show up here.
    for (int run = 0; run < 30; ++run) {
        auto fake = std::make_shared<FakeSystem>();
        fake->failures["s3"] = "Acesso negado.";
        auto handle = start(fake, three_steps());
        while (!handle.is_done()) std::this_thread::yield();
        ExecState state = handle.snapshot();
        ASSERT_EQ(state.lines.size(), 3u);
        ASSERT_EQ(state.lines[2], "3. Alterar rótulo de D: — FALHOU: Acesso negado.");
        ASSERT_EQ(state.message, "Acesso negado.");
        // The handle is still alive here, so a count of 1 means that neither it nor the worker
        // keeps a copy of the services: only the test's own pointer is left.
        ASSERT_EQ(fake.use_count(), 1);
    }
}

}  // namespace
}  // namespace halvorine
