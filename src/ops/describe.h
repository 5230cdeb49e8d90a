// How an operation is named everywhere in the interface, and the saved plan.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "disks/model.h"
#include "ops/operation.h"

namespace halvorine {

std::string file_system_display_name(FileSystemKind kind);  // "NTFS", ..., "Sem formatação"
std::string file_system_layout_name(FileSystemKind kind);   // written into Partition::file_system ("RAW" for none)
std::string wipe_method_name(WipeMethod method);
std::optional<FileSystemKind> parse_file_system(const std::string& name);

std::string partition_reference(const std::vector<Disk>& disks, const Operation& operation, std::uint64_t id);
std::string describe_operation(const Operation& operation, const std::vector<Disk>& disks);
std::string plan_text(const std::vector<QueuedOperation>& queue);

}  // namespace halvorine
