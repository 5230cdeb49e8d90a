// Carrying out an execution plan on a worker thread. Before anything runs the
// worker checks the elevation and that the disks still look as planned; then
// each step runs in turn, a failure or a stop request ending the run. The
// worker holds the state's mutex only for its writes and sets done last.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "disks/model.h"
#include "exec/step.h"
#include "jobs/job_handle.h"

namespace halvorine {

struct ExecState {
    std::vector<std::string> lines;      // one progress line per started step
    std::optional<std::string> message;  // the run's final message; absent when every step succeeded
    std::uint64_t current_step = 0;      // 0-based: running, or ran last
    std::uint64_t total_steps = 0;
    std::uint64_t completed_steps = 0;
};

struct PartitionSummary {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::optional<char> letter;
    std::string file_system;
};

// What must not have changed between planning and running.
struct DiskSummary {
    std::string model;
    std::string style_name;
    std::uint64_t size = 0;
    std::uint32_t number = 0;
    std::vector<PartitionSummary> partitions;
};

DiskSummary disk_summary(const Disk& disk);
// Every entry that is not a free area, in list order.
std::vector<PartitionSummary> allocated_partition_summaries(const std::vector<Partition>& entries);
// Pairwise by position; the lists must be of equal length.
bool disk_summaries_equal(const std::vector<DiskSummary>& a, const std::vector<DiskSummary>& b);
bool disk_layouts_match(const std::vector<Disk>& planned, const std::vector<Disk>& fresh);

struct ExecutionInput {
    std::vector<Disk> disks;  // the list the plan was built from
    std::vector<ExecStep> steps;
};

// What the worker asks of the system; the tests put fakes in their place.
struct ExecutionServices {
    std::function<bool()> is_elevated;
    std::function<std::vector<Disk>()> read_disks;
    // None on success, else the error text (as run_powershell_script).
    std::function<std::optional<std::string>(const std::string& script)> run_script;
};

// The running system: is_elevated, read_disks and run_powershell_script.
ExecutionServices system_execution_services();

// The state a run of these steps starts from.
ExecState initial_exec_state(const std::vector<ExecStep>& steps);

// Starts the run on its own detached thread and returns at once. Both
// arguments are the caller's own copies.
JobHandle<ExecState> start_execution_job(std::vector<Disk> disks, std::vector<ExecStep> steps);
JobHandle<ExecState> spawn_execution_worker(ExecState initial, ExecutionInput input, ExecutionServices services);

// The worker's body; writes only through `job`.
void run_execution_job(const ExecutionInput& input, const ExecutionServices& services,
                       const JobContext<ExecState>& job);

// The progress line of a step; `number` counts from 1.
std::string step_running_line(std::uint64_t number, const std::string& description);
std::string step_done_line(std::uint64_t number, const std::string& description);
std::string step_failed_line(std::uint64_t number, const std::string& description, const std::string& error);

}  // namespace halvorine
