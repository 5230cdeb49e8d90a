/*
 * Checks the drive benchmark in three layers. The pure helpers are compared with fixed values. The
 * worker then runs on the test's own thread against an in-memory file that logs its transfers, so
 * a test can stop or fail the run at an exact index. Those indices follow the worker's order:
 * preparation writes of 1 MiB, then for each block size sequential read, sequential write, random
 * read and random write. The last tests start the job in the background on real files in a
 * temporary folder and poll its handle until it is done.
 */
#include "jobs/benchmark.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <new>
#include <thread>

namespace halvorine {
namespace {

constexpr std::uint64_t MiB = 1048576;

// ---------------------------------------------------------------- pure parts

TEST(BenchmarkFilePath, LiesInTheTemporaryFolderOnlyWhenThatIsOnTheDrive) {
    // The number 42 passed below ends up in the file name, and path is the whole expected result.
    struct Case {
        char letter;
        const char* temp;
        const char* path;
    };
    // A folder counts as being on the drive only when it begins with the drive letter and a colon,
    // so "/tmp" and a bare "C" fall back to the drive's root. A trailing backslash is not doubled,
    // and a missing one is added. The folder keeps its own spelling, hence "c:" in the second
    // result.
    const Case cases[] = {
        {'C', "C:\\Users\\ana\\AppData\\Local\\Temp\\", "C:\\Users\\ana\\AppData\\Local\\Temp\\Halvorine-benchmark-42.tmp"},
        {'C', "c:\\temp", "c:\\temp\\Halvorine-benchmark-42.tmp"},  // upper-cased only for the comparison
        {'D', "c:\\temp", "D:\\Halvorine-benchmark-42.tmp"},
        {'D', "D:", "D:\\Halvorine-benchmark-42.tmp"},
        {'E', "", "E:\\Halvorine-benchmark-42.tmp"},
        {'C', "/tmp", "C:\\Halvorine-benchmark-42.tmp"},
        {'C', "C", "C:\\Halvorine-benchmark-42.tmp"},
    };
    for (const Case& c : cases) EXPECT_EQ(benchmark_file_path_in(c.letter, c.temp, 42), c.path) << c.temp;
}

TEST(BenchmarkFreeSpace, RefusesBelowTheFileAndTheReserve) {
    const std::string refusal = "Não há espaço livre suficiente para o arquivo de teste.";
    // With 64 MiB for the file and 256 MiB in reserve the limit is 320 MiB: one byte less is
    // refused, exactly that much passes. An unknown amount of free space passes too, while a known
    // 0 is refused.
    const std::uint64_t size = 64 * MiB;
    EXPECT_EQ(check_free_space(size, size + 256 * MiB - 1), refusal);
    EXPECT_EQ(check_free_space(size, size + 256 * MiB), std::nullopt);
    EXPECT_EQ(check_free_space(size, std::nullopt), std::nullopt);
    EXPECT_EQ(check_free_space(size, 0), refusal);
    // size + reserve would wrap to a small number; still refused.
    EXPECT_EQ(check_free_space(~std::uint64_t{0} - MiB, 512 * MiB), refusal);
}

TEST(BenchmarkPatterns, FollowTheirFormulas) {
    AlignedBuffer preparation(4096);
    // Byte i is the low eight bits of (i * 31153) >> 7. For i = 2 that is 486, and 486 - 256 =
    // 230.
    fill_preparation_pattern(preparation);
    EXPECT_EQ(preparation.data()[0], 0);
    EXPECT_EQ(preparation.data()[1], 243);   // 31153 >> 7
    EXPECT_EQ(preparation.data()[2], 230);   // 62306 >> 7 = 486
    // 4095 * 31153 = 127571535, shifted right by 7 gives 996652, whose low byte is 44.
    EXPECT_EQ(preparation.data()[4095], std::uint8_t((4095ull * 31153) >> 7));
    AlignedBuffer block(4096);
    fill_block_pattern(block);
    EXPECT_EQ(block.data()[1], 198);  // 1591 >> 3
    EXPECT_EQ(block.data()[2], 141);  // 3182 >> 3 = 397
}

TEST(BenchmarkRandom, XorshiftFromTheSeed) {
    // The state is passed by reference and moves on with each call, so the two results depend on
    // the order of the calls.
    std::uint64_t x = benchmark_seed;
    EXPECT_EQ(xorshift_next(x), 0xdc1b77ae0bf34dadull);
    EXPECT_EQ(xorshift_next(x), 0x64f0eeb9026e6076ull);
    std::uint64_t y = benchmark_seed;
    // The expected block numbers equal the two draws above modulo 16: the first ends in
    // hexadecimal d, which is 13, the second in 6. A fresh state is needed because x has already
    // advanced.
    EXPECT_EQ(benchmark_offset(BenchmarkTest::RandomRead, 0, 4096, 16, y), 13u * 4096);
    EXPECT_EQ(benchmark_offset(BenchmarkTest::RandomWrite, 1, 4096, 16, y), 6u * 4096);
    // A sequential offset is just the index times the block size.
    EXPECT_EQ(benchmark_offset(BenchmarkTest::SequentialWrite, 5, 65536, 16, y), 5u * 65536);
}

TEST(BenchmarkSpeed, IsMebibytesPerSecondOverAtLeastAMicrosecond) {
    EXPECT_DOUBLE_EQ(benchmark_speed(MiB, 1.0), 1.0);
    EXPECT_DOUBLE_EQ(benchmark_speed(3 * MiB, 0.5), 6.0);
    // A time of zero counts as one microsecond, so 1 MiB gives 1 / 0.000001 = 1e6 instead of a
    // division by zero.
    EXPECT_DOUBLE_EQ(benchmark_speed(MiB, 0.0), 1e6);
    EXPECT_DOUBLE_EQ(benchmark_speed(0, 0.0), 0.0);
}

TEST(BenchmarkTexts, StatusOfEachTest) {
    EXPECT_EQ(benchmark_test_status(BenchmarkTest::SequentialRead, 4096), "Leitura sequencial — blocos de 4 KB");
    EXPECT_EQ(benchmark_test_status(BenchmarkTest::SequentialWrite, 65536), "Gravação sequencial — blocos de 64 KB");
    EXPECT_EQ(benchmark_test_status(BenchmarkTest::RandomRead, 1048576), "Leitura aleatória — blocos de 1024 KB");
    EXPECT_EQ(benchmark_test_status(BenchmarkTest::RandomWrite, 8388608), "Gravação aleatória — blocos de 8192 KB");
}

TEST(BenchmarkProgress, PreparationThenTests) {
    // Preparation fills the first fifth of the bar: half of the file written gives 0.5 * 0.2 =
    // 0.1.
    EXPECT_FLOAT_EQ(preparation_progress(32 * MiB, 64 * MiB), 0.1f);
    EXPECT_FLOAT_EQ(preparation_progress(64 * MiB, 64 * MiB), 0.2f);
    // The other four fifths are shared by 24 tests, four for each of six block sizes: 0.2 + 0.8 *
    // 12 / 24 = 0.6.
    EXPECT_FLOAT_EQ(tests_progress(12), 0.6f);
    EXPECT_FLOAT_EQ(tests_progress(24), 1.0f);
}

// ---------------------------------------------------------------- the worker on a fake file

enum class Kind { Read, Write };

// One logged read or write. Its position in FakeFile::transfers is the index that fail_at and
// after_transfer work with.
struct Transfer {
    Kind kind;
    std::uint64_t offset;
    std::size_t length;
};

// An in-memory test file with a clock that moves `tick` nanoseconds per
// reading, and hooks to stop or fail the run at chosen transfers.
struct FakeFile {
    std::vector<std::uint8_t> bytes;
    // Set by a successful create_new and cleared by a successful remove, so it tells whether the
    // run left its file behind.
    bool exists = false;
    int opens = 0;
    int closes = 0;
    int creates = 0;
    int removes = 0;
    std::string removed_path;
    std::vector<Transfer> transfers;
    std::uint64_t clock = 0;
    // At the default of 1 ns even thousands of transfers take only microseconds of fake time, so
    // the time limit cuts a test short only where a larger tick is set.
    std::uint64_t tick = 1;
    std::optional<std::string> create_error, open_error, remove_error;
    std::optional<std::size_t> fail_at;  // index into transfers
    bool throw_at_fail = false;
    // Called only after a transfer that succeeded, with that transfer's index. A stop requested
    // here is therefore seen by the worker before its next transfer.
    std::function<void(std::size_t index)> after_transfer;
    // Runs before the outcome of the deletion is decided, so it is called even when remove_error
    // is set.
    std::function<void()> on_remove;

    // Common path of read_at and write_at. The transfer is logged before a planned failure is
    // raised, so a failing one is counted too, but it moves no bytes and skips the hook.
    std::optional<std::string> transfer(Kind kind, std::uint64_t offset, std::uint8_t* data, std::size_t length) {
        const std::size_t index = transfers.size();
        transfers.push_back({kind, offset, length});
        if (fail_at && *fail_at == index) {
            if (throw_at_fail) throw std::bad_alloc();
            return std::string("falha de E/S");
        }
        if (kind == Kind::Write) {
            if (bytes.size() < offset + length) bytes.resize(offset + length);
            std::memcpy(bytes.data() + offset, data, length);
        } else {
            // Reading past what has been written is an error, so the run succeeds only if
            // preparation has filled the file first.
            if (offset + length > bytes.size()) return std::string("fim inesperado do arquivo");
            std::memcpy(data, bytes.data() + offset, length);
        }
        if (after_transfer) after_transfer(index);
        return std::nullopt;
    }

    // The callbacks capture this, so the FakeFile must stay alive and in place for as long as the
    // returned object is used.
    BenchmarkFiles files() {
        BenchmarkFiles f;
        f.file_path = [](char letter) { return std::string(1, letter) + ":\\Halvorine-benchmark-7.tmp"; };
        f.create_new = [this](const std::string&) -> std::optional<std::string> {
            ++creates;
            if (create_error) return create_error;
            exists = true;
            return std::nullopt;
        };
        // Failed attempts are counted as well. The handle value 7 is arbitrary, since the other
        // callbacks ignore the handle they are given.
        f.open = [this](const std::string&) {
            ++opens;
            platform::UnbufferedOpen result;
            if (open_error)
                result.error = *open_error;
            else
                result.file = platform::UnbufferedFile{7};
            return result;
        };
        f.read_at = [this](platform::UnbufferedFile, std::uint64_t offset, std::uint8_t* data, std::size_t length) {
            return transfer(Kind::Read, offset, data, length);
        };
        // transfer() takes one pointer type for both directions. The const_cast does no harm
        // because a Write only copies from data.
        f.write_at = [this](platform::UnbufferedFile, std::uint64_t offset, const std::uint8_t* data,
                            std::size_t length) {
            return transfer(Kind::Write, offset, const_cast<std::uint8_t*>(data), length);
        };
        f.close = [this](platform::UnbufferedFile) { ++closes; };
        f.remove = [this](const std::string& path) -> std::optional<std::string> {
            ++removes;
            removed_path = path;
            if (on_remove) on_remove();
            if (remove_error) return remove_error;
            exists = false;
            return std::nullopt;
        };
        // Returns the time before advancing it, so the very first reading is 0 and each later one
        // is exactly one tick further.
        f.now_nanoseconds = [this] {
            const std::uint64_t now = clock;
            clock += tick;
            return now;
        };
        return f;
    }
};

// The job's side without a background thread: the tests read the state after run_benchmark_job has
// returned, and stop() is called from the file's hooks while it runs.
struct FakeJob {
    JobContext<BenchmarkState> context{std::make_shared<JobShared<BenchmarkState>>(),
                                       std::make_shared<std::atomic<bool>>(false),
                                       std::make_shared<std::atomic<bool>>(false)};
    const BenchmarkState& state() const { return context.shared->state; }
    void stop() const { context.stop->store(true); }
};

// The test framework builds a new fixture for each test, so the log, the clock and the stop flag
// start fresh.
class BenchmarkRun : public ::testing::Test {
protected:
    // Leaving out free stands for an unknown amount of free space, which skips the refusal.
    void run(std::uint64_t size, std::optional<std::uint64_t> free = std::nullopt) {
        run_benchmark_job(BenchmarkInput{'D', size, free}, job.context, file.files());
    }
    std::vector<Transfer> transfers_from(std::size_t first, std::size_t count) const {
        return {file.transfers.begin() + std::ptrdiff_t(first), file.transfers.begin() + std::ptrdiff_t(first + count)};
    }
    FakeFile file;
    FakeJob job;
};

// The sequential write test puts one and the same buffer into every block. The random reads after
// it can only fetch those bytes again, and the random writes put them back, which is why the last
// check can ask for identical 8 MiB blocks.
TEST_F(BenchmarkRun, FullPlanOnA64MiBFile) {
    run(64 * MiB);
    const BenchmarkState& state = job.state();
    EXPECT_EQ(state.status, "Concluído");
    EXPECT_EQ(state.error, std::nullopt);
    EXPECT_FLOAT_EQ(state.progress, 1.0f);
    ASSERT_EQ(state.rows.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(state.rows[k].block_size, benchmark_block_sizes[k]);
        EXPECT_GT(state.rows[k].sequential_read, 0.0);
        EXPECT_GT(state.rows[k].random_write, 0.0);
    }
    EXPECT_EQ(file.opens, 1);
    EXPECT_EQ(file.closes, 1);
    EXPECT_EQ(file.removes, 1);
    EXPECT_EQ(file.removed_path, "D:\\Halvorine-benchmark-7.tmp");
    EXPECT_FALSE(file.exists);

    // Preparation: 64 writes of 1 MiB from offset 0 on, holding the preparation pattern.
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < 64; ++i, ++at) {
        EXPECT_EQ(file.transfers[at].kind, Kind::Write);
        EXPECT_EQ(file.transfers[at].offset, i * MiB);
        EXPECT_EQ(file.transfers[at].length, MiB);
    }
    // Then per block size four tests of one pass each over size ÷ block blocks.
    for (const std::uint64_t block : benchmark_block_sizes) {
        // For 4 KiB blocks this is 16384 transfers per test, so the four tests take up 65536
        // entries of the log before the next block size begins.
        const std::uint64_t blocks = 64 * MiB / block;
        const auto seq_read = transfers_from(at, blocks);
        const auto seq_write = transfers_from(at + blocks, blocks);
        const auto random_read = transfers_from(at + 2 * blocks, blocks);
        const auto random_write = transfers_from(at + 3 * blocks, blocks);
        for (std::uint64_t n = 0; n < blocks; ++n) {
            EXPECT_EQ(seq_read[n].kind, Kind::Read);
            EXPECT_EQ(seq_read[n].offset, n * block);
            EXPECT_EQ(seq_write[n].kind, Kind::Write);
            EXPECT_EQ(seq_write[n].offset, n * block);
            EXPECT_EQ(random_read[n].kind, Kind::Read);
            EXPECT_EQ(random_write[n].kind, Kind::Write);
            // Both random tests visit the same offsets, whole blocks inside the file.
            EXPECT_EQ(random_read[n].offset, random_write[n].offset);
            EXPECT_EQ(random_read[n].offset % block, 0u);
            EXPECT_LT(random_read[n].offset, 64 * MiB);
            EXPECT_EQ(seq_read[n].length, block);
        }
        at += 4 * blocks;
    }
    // Nothing may follow the last planned transfer, so an additional pass or a stray read would
    // show here.
    EXPECT_EQ(at, file.transfers.size());
    // 8 MiB blocks on a 64 MiB file: 8 transfers per test.
    EXPECT_EQ(64 * MiB / benchmark_block_sizes[5], 8u);
    // Write tests write the block buffer as the read tests left it: after the
    // 8 MiB tests every block of the file holds the same bytes.
    for (std::uint64_t n = 1; n < 8; ++n)
        EXPECT_EQ(std::memcmp(file.bytes.data(), file.bytes.data() + n * 8 * MiB, 8 * MiB), 0) << n;
}

TEST_F(BenchmarkRun, BlocksLargerThanTheFileMakeNoTransfer) {
    run(2 * MiB);
    ASSERT_EQ(job.state().rows.size(), 6u);
    // 2 MiB divided by 4 MiB or 8 MiB is zero whole blocks. The row is still added, with all four
    // speeds at zero, so the table keeps its six rows.
    for (std::size_t k = 4; k < 6; ++k) EXPECT_EQ(job.state().rows[k], (BenchmarkRow{benchmark_block_sizes[k], 0, 0, 0, 0}));
    for (const Transfer& t : file.transfers) EXPECT_LE(t.length, 2 * MiB);
}

TEST_F(BenchmarkRun, TestsStopStartingTransfersAfterTheTimeLimit) {
    file.tick = 400'000'000;  // 0.4 s per reading of the clock
    // Each test of the four smaller block sizes gets three transfers, the 4 MiB tests one and the
    // 8 MiB tests none. That makes 13 for each kind of test, so 4 * 13 = 52, plus 4 preparation
    // writes, 56 in all.
    run(4 * MiB);
    ASSERT_EQ(job.state().rows.size(), 6u);
    // Each test: start at 0, transfers at 0.4, 0.8 and 1.2 s, none at 1.6 s;
    // the elapsed time is read at 2.0 s.
    const double expected = 3.0 * 4096 / 1048576.0 / 2.0;
    EXPECT_DOUBLE_EQ(job.state().rows[0].sequential_read, expected);
    EXPECT_DOUBLE_EQ(job.state().rows[0].random_write, expected);
    // 4 MiB blocks fit once into the file, 8 MiB blocks not at all.
    EXPECT_EQ(file.transfers.size(), 4u + 4u * (3 + 3 + 3 + 3 + 1 + 0));
    EXPECT_EQ(job.state().status, "Concluído");
}

TEST_F(BenchmarkRun, StopDuringPreparationEndsWithoutRows) {
    file.after_transfer = [&](std::size_t index) {
        // Index 2 is the third preparation write, so progress stays at 3 / 64 of the first fifth.
        if (index == 2) job.stop();
    };
    run(64 * MiB);
    EXPECT_EQ(job.state().status, "Cancelado");
    EXPECT_TRUE(job.state().rows.empty());
    EXPECT_EQ(job.state().error, std::nullopt);
    EXPECT_FLOAT_EQ(job.state().progress, preparation_progress(3 * MiB, 64 * MiB));
    EXPECT_EQ(file.transfers.size(), 3u);
    EXPECT_EQ(file.closes, 1);
    EXPECT_FALSE(file.exists);
}

TEST_F(BenchmarkRun, StopDuringTheFirstTestAddsNoRow) {
    file.after_transfer = [&](std::size_t index) {
        if (index == 16 + 5) job.stop();  // 16 preparation writes of a 16 MiB file, then 4 KiB reads
    };
    run(16 * MiB);
    EXPECT_EQ(job.state().status, "Cancelado");
    EXPECT_TRUE(job.state().rows.empty());
    EXPECT_EQ(file.transfers.size(), 16u + 6u);
    // The interrupted test still counts as one step: 0.2 + 0.8 / 24, about 0.233.
    EXPECT_FLOAT_EQ(job.state().progress, tests_progress(1));
    EXPECT_FALSE(file.exists);
}

TEST_F(BenchmarkRun, StopDuringTheFirstRandomWriteStillAddsTheRow) {
    const std::size_t blocks = 16 * MiB / 4096;
    // 16 preparation writes and three tests of 4096 blocks each come first, so random writing
    // starts at index 12304. The stop comes at 12308, the fifth write, and the log ends with 12309
    // entries.
    const std::size_t random_write_start = 16 + 3 * blocks;
    file.after_transfer = [&](std::size_t index) {
        if (index == random_write_start + 4) job.stop();
    };
    run(16 * MiB);
    EXPECT_EQ(job.state().status, "Cancelado");
    // Random write is the last of the four tests, so all four speeds exist by then. The last one
    // is measured over the five writes that were made.
    ASSERT_EQ(job.state().rows.size(), 1u);
    EXPECT_EQ(job.state().rows[0].block_size, 4096u);
    EXPECT_GT(job.state().rows[0].random_write, 0.0);
    EXPECT_EQ(file.transfers.size(), random_write_start + 5);
    EXPECT_FLOAT_EQ(job.state().progress, tests_progress(4));
    EXPECT_FALSE(file.exists);
}

TEST_F(BenchmarkRun, StopAfterTheLastTestIsStillCancelled) {
    // The file is deleted after the last test, and the final status must be chosen after that, or
    // this late stop would be reported as a completed run.
    file.on_remove = [&] { job.stop(); };
    run(8 * MiB);
    EXPECT_EQ(job.state().status, "Cancelado");
    EXPECT_EQ(job.state().rows.size(), 6u);
}

TEST_F(BenchmarkRun, TooLittleFreeSpaceCreatesNothing) {
    // One byte short of the file plus the reserve. The refusal has to come before the file is
    // created, and the status stays empty because the run never began.
    run(64 * MiB, 64 * MiB + 256 * MiB - 1);
    EXPECT_EQ(job.state(), (BenchmarkState{"", {}, "Não há espaço livre suficiente para o arquivo de teste.", 0.0f}));
    EXPECT_EQ(file.creates, 0);
    EXPECT_EQ(file.removes, 0);
}

TEST_F(BenchmarkRun, ExactlyEnoughFreeSpaceRuns) {
    run(4 * MiB, 4 * MiB + 256 * MiB);
    EXPECT_EQ(job.state().status, "Concluído");
    EXPECT_EQ(job.state().rows.size(), 6u);
}

TEST_F(BenchmarkRun, AFileThatCannotBeCreatedIsNeverDeleted) {
    // It may be somebody else's file of that name.
    file.create_error = "O arquivo já existe. (os error 80)";
    run(4 * MiB);
    // The system's message is appended to a fixed prefix, and the status stays empty as it does
    // when space is short.
    EXPECT_EQ(job.state(),
              (BenchmarkState{"", {}, "Não foi possível criar o arquivo de teste: O arquivo já existe. (os error 80)", 0.0f}));
    EXPECT_EQ(file.removes, 0);
    EXPECT_EQ(file.opens, 0);
}

TEST_F(BenchmarkRun, FailuresDuringTheRunKeepFinishedRowsAndDeleteTheFile) {
    // fail_at is an index into the transfer log, throws selects an exception instead of a returned
    // error, and rows is how many block sizes were finished before the failure.
    struct Case {
        const char* name;
        std::optional<std::string> open_error;
        std::optional<std::size_t> fail_at;
        bool throws;
        std::size_t rows;
        std::string error;
    };
    // With a 4 MiB file, indices 0 to 3 are preparation and 4 to 4099 the 4 KiB tests. The 64 KiB
    // reads take 4100 to 4163 and their writes start at 4164, so the third case fails at 4166 with
    // one row finished.
    const std::size_t four_kib_tests = 4 * (4 * MiB / 4096);
    const std::size_t sixty_four_kib_blocks = 4 * MiB / 65536;
    const Case cases[] = {
        {"open", "Acesso negado.", std::nullopt, false, 0, "O teste falhou: Acesso negado."},
        {"preparation write", std::nullopt, 1, false, 0, "O teste falhou: falha de E/S"},
        {"second block's sequential write", std::nullopt, 4 + four_kib_tests + sixty_four_kib_blocks + 2, false, 1,
         "O teste falhou: falha de E/S"},
        {"first random read", std::nullopt, 4 + 2 * (4 * MiB / 4096), false, 0, "O teste falhou: falha de E/S"},
        {"thrown", std::nullopt, 4 + four_kib_tests, true, 1, "O teste falhou: std::bad_alloc"},
    };
    for (const Case& c : cases) {
        FakeFile f;
        FakeJob j;
        f.open_error = c.open_error;
        f.fail_at = c.fail_at;
        f.throw_at_fail = c.throws;
        run_benchmark_job(BenchmarkInput{'D', 4 * MiB, std::nullopt}, j.context, f.files());
        EXPECT_EQ(j.state().error, c.error) << c.name;
        // A failed run ends with the same status as a good one, so only the error field tells them
        // apart.
        EXPECT_EQ(j.state().status, "Concluído") << c.name;
        EXPECT_EQ(j.state().rows.size(), c.rows) << c.name;
        EXPECT_EQ(f.removes, 1) << c.name;
        EXPECT_FALSE(f.exists) << c.name;
        // Only a file that was opened may be closed, but the deletion is due in either case
        // because the file had already been created.
        EXPECT_EQ(f.closes, c.open_error ? 0 : 1) << c.name;
    }
}

TEST_F(BenchmarkRun, DeletionFailureIsReportedUnlessTheRunFailed) {
    // The tests themselves succeed here, so all six rows stay and the deletion error is simply
    // added to a completed run.
    file.remove_error = "Acesso negado. (os error 5)";
    run(4 * MiB);
    EXPECT_EQ(job.state().error, "Não foi possível apagar D:\\Halvorine-benchmark-7.tmp: Acesso negado. (os error 5)");
    EXPECT_EQ(job.state().status, "Concluído");
    EXPECT_EQ(job.state().rows.size(), 6u);

    FakeFile failing;
    FakeJob other;
    failing.remove_error = "Acesso negado. (os error 5)";
    // Now the first preparation write fails and so does the deletion. The run's own error must
    // win, as it is the cause the user needs to see.
    failing.fail_at = 0;
    run_benchmark_job(BenchmarkInput{'D', 4 * MiB, std::nullopt}, other.context, failing.files());
    EXPECT_EQ(other.state().error, "O teste falhou: falha de E/S");
}

// ---------------------------------------------------------------- real files

std::filesystem::path fresh_folder(const char* name) {
    // The process id keeps test processes running at the same time out of each other's folders.
    const auto folder = std::filesystem::temp_directory_path() /
                        (std::string(name) + "-" + std::to_string(platform::current_process_id()));
    // Clears what an earlier process with the same id may have left, since an old test file would
    // make the creation fail.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Waits at most 12000 * 10 ms, two minutes, so a job that hangs fails the test instead of blocking
// it.
bool wait_done(const JobHandle<BenchmarkState>& job) {
    for (int i = 0; i < 12000 && !job.is_done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return job.is_done();
}

TEST(BenchmarkRealFile, RunsOnATinyFileAndDeletesIt) {
    const auto folder = fresh_folder("halvorine-bench-test");
    const auto path = folder / "Halvorine-benchmark-test.tmp";
    BenchmarkFiles files = system_benchmark_files();
    // Only the path is replaced; the other operations stay the system's own. The drive letter is
    // ignored, so the test does not depend on a drive C.
    files.file_path = [path](char) { return path.string(); };
    const auto job = start_benchmark_job('C', MiB, std::nullopt, files);
    ASSERT_TRUE(wait_done(job));
    const BenchmarkState state = job.snapshot();
    EXPECT_EQ(state.error, std::nullopt);
    EXPECT_EQ(state.status, "Concluído");
    EXPECT_EQ(state.rows.size(), 6u);
    EXPECT_FALSE(std::filesystem::exists(path));
    std::filesystem::remove_all(folder);
}

TEST(BenchmarkRealFile, StopEndsTheJobAndDeletesTheFile) {
    const auto folder = fresh_folder("halvorine-bench-stop");
    const auto path = folder / "Halvorine-benchmark-test.tmp";
    BenchmarkFiles files = system_benchmark_files();
    files.file_path = [path](char) { return path.string(); };
    auto job = start_benchmark_job('C', 64 * MiB, std::nullopt, files);
    // It does not matter how far the job has got: a stop before the first write, between transfers
    // or after the last test gives the same status.
    job.request_stop();
    ASSERT_TRUE(wait_done(job));
    EXPECT_EQ(job.snapshot().status, "Cancelado");
    EXPECT_FALSE(std::filesystem::exists(path));
    std::filesystem::remove_all(folder);
}

TEST(BenchmarkRealFile, AnExistingFileIsLeftAlone) {
    const auto folder = fresh_folder("halvorine-bench-taken");
    const auto path = folder / "Halvorine-benchmark-test.tmp";
    { std::FILE* f = std::fopen(path.string().c_str(), "wb"); ASSERT_NE(f, nullptr); std::fputs("mine", f); std::fclose(f); }
    BenchmarkFiles files = system_benchmark_files();
    files.file_path = [path](char) { return path.string(); };
    const auto job = start_benchmark_job('C', MiB, std::nullopt, files);
    ASSERT_TRUE(wait_done(job));
    const BenchmarkState state = job.snapshot();
    ASSERT_TRUE(state.error.has_value());
    // Only the prefix is compared, because the rest is the system's message and varies with
    // platform and language.
    EXPECT_EQ(state.error->rfind("Não foi possível criar o arquivo de teste: ", 0), 0u);
    // The four bytes of "mine" must survive: the file may be neither truncated by the attempt to
    // create it nor deleted afterwards.
    EXPECT_EQ(std::filesystem::file_size(path), 4u);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace halvorine
