// The rules of each operation, one overload per variant. Each checks in its
// fixed order and edits `disks` in place, so a refusal may leave it partly
// edited: only apply_operation_to_layout calls them, on a copy.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "disks/model.h"
#include "ops/operation.h"

namespace halvorine {

// Partition variants.
std::optional<std::string> apply_variant(const ResizeMove& op, std::vector<Disk>& disks);
std::optional<std::string> apply_variant(const CreatePartition& op, std::vector<Disk>& disks);
std::optional<std::string> apply_variant(const DeletePartition& op, std::vector<Disk>& disks);
std::optional<std::string> apply_variant(const FormatPartition& op, std::vector<Disk>& disks);
std::optional<std::string> apply_variant(const ChangeLetter& op, std::vector<Disk>& disks);
std::optional<std::string> apply_variant(const ChangeLabel& op, std::vector<Disk>& disks);
std::optional<std::string> apply_variant(const SplitPartition& op, std::vector<Disk>& disks);
std::optional<std::string> apply_variant(const MergePartitions& op, std::vector<Disk>& disks);
std::optional<std::string> apply_variant(const WipePartition& op, std::vector<Disk>& disks);
std::optional<std::string> apply_variant(const ConvertToNtfs& op, std::vector<Disk>& disks);
std::optional<std::string> apply_variant(const SetHidden& op, std::vector<Disk>& disks);
std::optional<std::string> apply_variant(const SetActive& op, std::vector<Disk>& disks);

// Disk-level variants and copies.
std::optional<std::string> apply_variant(const DeleteAllPartitions& op, std::vector<Disk>& disks);
std::optional<std::string> apply_variant(const WipeDisk& op, std::vector<Disk>& disks);
std::optional<std::string> apply_variant(const ConvertDisk& op, std::vector<Disk>& disks);
std::optional<std::string> apply_variant(const AlignPartitions& op, std::vector<Disk>& disks);
std::optional<std::string> apply_variant(const CopyPartition& op, std::vector<Disk>& disks);
std::optional<std::string> apply_variant(const CopyDisk& op, std::vector<Disk>& disks);

}  // namespace halvorine
