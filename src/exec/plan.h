// The execution plan: the queue turned into one guarded PowerShell step per
// operation, validated again against the disks as they are now. A queue with
// any operation that cannot really be carried out gives only the refusal
// lines, so nothing of it can run in part. Pure: never touches the system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "disks/model.h"
#include "exec/step.h"
#include "ops/operation.h"

namespace halvorine {

// One step per queued operation, in queue order (empty for an empty queue).
struct PlannedSteps {
    std::vector<ExecStep> steps;
    bool operator==(const PlannedSteps&) const = default;
};

// "{position}. {description}: {sentence}", one per refused operation, in queue order.
struct RefusedPlan {
    std::vector<std::string> lines;
    bool operator==(const RefusedPlan&) const = default;
};

using ExecutionPlan = std::variant<PlannedSteps, RefusedPlan>;

// `disks` is the current list as read, not the planned one; `program_letter`
// is the drive the program runs from. The inputs are only read.
ExecutionPlan build_execution_plan(const std::vector<Disk>& disks, const std::vector<QueuedOperation>& queue,
                                   std::optional<char> program_letter);

// The confirmation demands the typed word when this holds.
bool any_step_may_lose_data(const std::vector<ExecStep>& steps);

// The drive of an executable path: "D:\..." and "\\?\D:\..." give 'D' (a
// lower-case letter is raised); a network path, an empty one or none gives none.
std::optional<char> drive_letter_of_path(const std::optional<std::string>& executable_path);
// The drive this program runs from, asked of the system.
std::optional<char> program_drive_letter();

// Checks and lookups of the plan, each a value or the sentence to show.
struct LetterOrRefusal {
    std::optional<char> letter;
    std::optional<std::string> refusal;
};
struct PartitionOrRefusal {
    std::optional<Partition> partition;
    std::optional<std::string> refusal;
};

LetterOrRefusal check_drive_letter(char letter);
PartitionOrRefusal find_partition(const std::vector<Partition>& entries, std::uint64_t id);
PartitionOrRefusal find_partition_on_disk(const std::vector<Disk>& disks, std::uint32_t disk_number,
                                          std::uint64_t id);
std::optional<std::string> refuse_program_disk(std::optional<char> program_letter,
                                               const std::vector<Partition>& entries);

}  // namespace halvorine
