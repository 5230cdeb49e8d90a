/*
 * Runs a planned list of steps one after another on a worker and reports progress through a shared
 * ExecState. start_execution_job supplies the system's services, spawn_execution_worker starts the
 * job, and run_execution_job does the work there. It first checks for administrator rights, then
 * reduces the planned and the fresh disk lists to summaries and compares them. Each step adds a
 * line and overwrites that same line when its script returns, so the last line has to belong to
 * the running step.
 */
#include "exec/execution_job.h"

#include <string_view>
#include <utility>

#include "disks/names.h"
#include "disks/reader.h"
#include "exec/runner.h"
#include "platform/platform.h"

namespace halvorine {

namespace {

constexpr const char* not_elevated_message = "É preciso executar como administrador.";
constexpr const char* disks_changed_message =
    "Os discos mudaram desde o planejamento. Nada foi executado. Atualize e refaça as operações.";
constexpr const char* stopped_message = "Interrompido a seu pedido antes da próxima operação.";
// Must match the ending that step_running_line writes, because record_internal_failure recognises
// an unfinished line by it and cuts off exactly this many bytes.
constexpr std::string_view running_suffix = " — em andamento";

// A worker that ends by an exception must not look like a run that succeeded:
// the text becomes the final message, and a step left "em andamento" is
// marked as failed with it.
void record_internal_failure(ExecState& state, const std::string& text) {
    // A message that is already set tells how the run ended and is kept.
    if (state.message) return;
    std::string message = "Erro interno: " + text;
    // Each completed step leaves one line, so three lines with two completed steps mean that the
    // third was cut short. The suffix test also ensures that the resize below removes only the
    // suffix.
    if (state.lines.size() > state.completed_steps && state.lines.back().ends_with(running_suffix)) {
        std::string& line = state.lines.back();
        line.resize(line.size() - running_suffix.size());
        line += " — FALHOU: " + message;
    }
    state.message = std::move(message);
}

}  // namespace

std::string step_running_line(std::uint64_t number, const std::string& description) {
    return std::to_string(number) + ". " + description + " — em andamento";
}

std::string step_done_line(std::uint64_t number, const std::string& description) {
    return std::to_string(number) + ". " + description + " — concluída";
}

std::string step_failed_line(std::uint64_t number, const std::string& description, const std::string& error) {
    return std::to_string(number) + ". " + description + " — FALHOU: " + error;
}

std::vector<PartitionSummary> allocated_partition_summaries(const std::vector<Partition>& entries) {
    std::vector<PartitionSummary> out;
    for (const Partition& entry : entries) {
        // Leaving out free areas means that only allocated partitions are compared, however the
        // gaps between them are listed.
        if (is_free_area(entry)) continue;
        out.push_back({entry.offset, entry.size, entry.letter, entry.file_system});
    }
    return out;
}

DiskSummary disk_summary(const Disk& disk) {
    // The values are matched by position, so their order must follow the members of DiskSummary.
    return {disk.model, style_name(disk.style), disk.size, disk.number, allocated_partition_summaries(disk.partitions)};
}

bool disk_summaries_equal(const std::vector<DiskSummary>& a, const std::vector<DiskSummary>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const DiskSummary& x = a[i];
        const DiskSummary& y = b[i];
        // Comparing the partition counts here keeps the inner loop's index valid for both lists.
        if (x.number != y.number || x.size != y.size || x.style_name != y.style_name || x.model != y.model ||
            x.partitions.size() != y.partitions.size())
            return false;
        for (std::size_t j = 0; j < x.partitions.size(); ++j) {
            const PartitionSummary& p = x.partitions[j];
            const PartitionSummary& q = y.partitions[j];
            if (p.offset != q.offset || p.size != q.size || p.letter != q.letter || p.file_system != q.file_system)
                return false;
        }
    }
    return true;
}

// Order matters: the same disks listed in another order count as changed. A change in a field that
// the summary does not carry goes unnoticed.
bool disk_layouts_match(const std::vector<Disk>& planned, const std::vector<Disk>& fresh) {
    if (planned.size() != fresh.size()) return false;
    std::vector<DiskSummary> a, b;
    for (const Disk& disk : planned) a.push_back(disk_summary(disk));
    for (const Disk& disk : fresh) b.push_back(disk_summary(disk));
    return disk_summaries_equal(a, b);
}

// read_disks is overloaded, so its bare name could not initialise the std::function; the lambda
// picks the overload without arguments.
ExecutionServices system_execution_services() {
    return {
        [] { return platform::is_elevated(); },
        [] { return read_disks(); },
        [](const std::string& script) { return run_powershell_script(script); },
    };
}

ExecState initial_exec_state(const std::vector<ExecStep>& steps) {
    ExecState state;
    state.total_steps = steps.size();
    return state;
}

void run_execution_job(const ExecutionInput& input, const ExecutionServices& services,
                       const JobContext<ExecState>& job) {
    if (!services.is_elevated()) {
        job.update([](ExecState& state) { state.message = not_elevated_message; });
        return;
    }
    // The steps always run against the real disks; the fresh list only tells
    // whether the plan still fits them.
    if (!disk_layouts_match(input.disks, services.read_disks())) {
        job.update([](ExecState& state) { state.message = disks_changed_message; });
        return;
    }
    for (std::size_t i = 0; i < input.steps.size(); ++i) {
        const ExecStep& step = input.steps[i];
        // Read once per step: a running PowerShell is never interrupted.
        if (job.stop_requested()) {
            job.update([](ExecState& state) { state.message = stopped_message; });
            return;
        }
        // The text is built before the update, so that the state is held only for the move.
        std::string running = step_running_line(i + 1, step.description);
        job.update([&](ExecState& state) {
            state.current_step = i;
            state.lines.push_back(std::move(running));
        });

        // Runs outside any update, so the progress stays readable however long the script takes.
        std::optional<std::string> error = services.run_script(step.script);

        std::string ended = error ? step_failed_line(i + 1, step.description, *error)
                                  : step_done_line(i + 1, step.description);
        // Line, message and count change in one update, so no reader sees a finished line beside
        // an old count.
        job.update([&](ExecState& state) {
            state.lines.back() = std::move(ended);
            if (error) {
                state.message = *error;
            } else {
                ++state.completed_steps;
            }
        });
        // The later steps were planned on the layout this one should have left, so they must not
        // run after a failure.
        if (error) return;
    }
}

// The job's closure owns the input and the services, so they outlive the caller. An exception
// leaving the body reaches record_internal_failure.
JobHandle<ExecState> spawn_execution_worker(ExecState initial, ExecutionInput input, ExecutionServices services) {
    return start_job(
        std::move(initial),
        [input = std::move(input), services = std::move(services)](const JobContext<ExecState>& job) {
            run_execution_job(input, services, job);
        },
        record_internal_failure);
}

JobHandle<ExecState> start_execution_job(std::vector<Disk> disks, std::vector<ExecStep> steps) {
    // Has to come before the steps are moved below, because it takes its total from them.
    ExecState initial = initial_exec_state(steps);
    return spawn_execution_worker(std::move(initial), ExecutionInput{std::move(disks), std::move(steps)},
                                  system_execution_services());
}

}  // namespace halvorine
