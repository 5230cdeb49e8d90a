// One planned change to the disks. The variants keep a fixed order (their
// index is the operation's number everywhere: rules, descriptions, scripts).
// An operation never invents an id: whoever builds it takes new ids from the
// application's counter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "disks/model.h"

namespace halvorine {

// A new kind needs a case in each switch over this type in describe.cpp and rules.cpp, and a place
// in the array of parse_file_system; without them it falls to their fallback values or cannot be
// parsed.
enum class FileSystemKind : std::uint8_t {
    Ntfs = 0,
    Fat32 = 1,
    ExFat = 2,
    Ext4 = 3,
    Unformatted = 4,
};

enum class WipeMethod : std::uint8_t {
    Zeros = 0,
    Ones = 1,
    ZerosThenOnes = 2,
    Dod3Pass = 3,
    Dod7Pass = 4,
};

struct ResizeMove {
    std::uint64_t id = 0;
    std::uint64_t new_offset = 0;
    std::uint64_t new_size = 0;
    std::uint32_t disk = 0;
    bool operator==(const ResizeMove&) const = default;
};

struct CreatePartition {
    std::string label{};
    std::uint64_t new_id = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::optional<char> letter{};
    std::uint32_t disk = 0;
    bool logical = false;
    FileSystemKind file_system = FileSystemKind::Ntfs;
    bool operator==(const CreatePartition&) const = default;
};

struct DeletePartition {
    std::uint64_t id = 0;
    std::uint32_t disk = 0;
    bool operator==(const DeletePartition&) const = default;
};

struct DeleteAllPartitions {
    std::uint32_t disk = 0;
    bool operator==(const DeleteAllPartitions&) const = default;
};

struct FormatPartition {
    std::string label{};
    std::uint64_t id = 0;
    std::uint32_t disk = 0;
    std::uint32_t cluster_size = 0;  // 0 = the system's default
    FileSystemKind file_system = FileSystemKind::Ntfs;
    bool operator==(const FormatPartition&) const = default;
};

struct ChangeLetter {
    std::uint64_t id = 0;
    std::uint32_t disk = 0;
    std::optional<char> letter{};  // absent = remove the letter
    bool operator==(const ChangeLetter&) const = default;
};

struct ChangeLabel {
    std::string label{};
    std::uint64_t id = 0;
    std::uint32_t disk = 0;
    bool operator==(const ChangeLabel&) const = default;
};

// Two ids are involved: id names the existing partition, new_id the one the split brings.
struct SplitPartition {
    std::uint64_t id = 0;
    std::uint64_t kept_size = 0;
    std::uint64_t new_id = 0;
    std::uint32_t disk = 0;
    std::optional<char> letter{};  // of the new partition
    bool operator==(const SplitPartition&) const = default;
};

struct MergePartitions {
    std::uint64_t kept_id = 0;
    std::uint64_t absorbed_id = 0;  // a partition or a free area
    std::uint32_t disk = 0;
    bool operator==(const MergePartitions&) const = default;
};

struct WipePartition {
    std::uint64_t id = 0;
    std::uint32_t disk = 0;
    WipeMethod method = WipeMethod::Zeros;
    bool operator==(const WipePartition&) const = default;
};

// In the planned layout the entry list is cleared whichever method is set; the method shows in the
// description. Unlike DeleteAllPartitions, a disk with no partitions is accepted.
struct WipeDisk {
    std::uint32_t disk = 0;
    WipeMethod method = WipeMethod::Zeros;
    bool operator==(const WipeDisk&) const = default;
};

// Refused when the disk already has target_style. Going to MBR drops the reserved partitions and
// makes the rest primary; going to GPT turns primary and logical ones into basic data.
struct ConvertDisk {
    std::uint32_t disk = 0;
    PartitionStyle target_style = PartitionStyle::Gpt;
    bool operator==(const ConvertDisk&) const = default;
};

struct ConvertToNtfs {
    std::uint64_t id = 0;
    std::uint32_t disk = 0;
    bool operator==(const ConvertToNtfs&) const = default;
};

// Each start moves up to the next 1 MiB boundary while the end stays, so the size shrinks: 10 MiB
// at offset 1.5 MiB becomes 9.5 MiB at 2 MiB.
struct AlignPartitions {
    std::uint32_t disk = 0;
    bool operator==(const AlignPartitions&) const = default;
};

// The target range must be free and no smaller than minimum_partition_size of the source. Both
// disks may be the same one.
struct CopyPartition {
    std::uint64_t source_id = 0;
    std::uint64_t new_id = 0;
    std::uint64_t target_offset = 0;
    std::uint64_t target_size = 0;
    std::uint32_t source_disk = 0;
    std::uint32_t target_disk = 0;
    bool operator==(const CopyPartition&) const = default;
};

// Ids are handed out in the order of the source's real partitions: with first_new_id 10, three
// copies take 10, 11 and 12, so the builder must set aside one id per partition. The target's old
// entries are replaced and it takes on the source's style.
struct CopyDisk {
    std::uint64_t first_new_id = 0;  // the other copies take the following values
    std::uint32_t source_disk = 0;
    std::uint32_t target_disk = 0;
    // When true, copies are scaled to the target and packed one after another; when false, they
    // keep their offsets and sizes and are refused if one ends past the usable end.
    bool fit_to_disk = false;
    bool migrate_system = false;  // changes only the description
    bool operator==(const CopyDisk&) const = default;
};

struct SetHidden {
    std::uint64_t id = 0;
    std::uint32_t disk = 0;
    bool hide = true;
    bool operator==(const SetHidden&) const = default;
};

struct SetActive {
    std::uint64_t id = 0;
    std::uint32_t disk = 0;
    bool operator==(const SetActive&) const = default;
};

using Operation = std::variant<ResizeMove, CreatePartition, DeletePartition, DeleteAllPartitions,
                               FormatPartition, ChangeLetter, ChangeLabel, SplitPartition,
                               MergePartitions, WipePartition, WipeDisk, ConvertDisk, ConvertToNtfs,
                               AlignPartitions, CopyPartition, CopyDisk, SetHidden, SetActive>;

// Guards the count alone: swapping two alternatives still compiles but changes their indexes.
static_assert(std::variant_size_v<Operation> == 18);

// The text is stored, not derived again, because a later look at the layout may no longer find the
// partition it names.
struct QueuedOperation {
    Operation operation;
    std::string description;  // made against the planned layout just before it was applied
    bool operator==(const QueuedOperation&) const = default;
};

// The disk an operation is looked up in: `disk`, or `source_disk` for the copies.
inline std::uint32_t operation_disk(const Operation& op) {
    // The field is chosen at compile time, so a new variant needs either `disk` or `source_disk`
    // to build.
    return std::visit(
        [](const auto& o) -> std::uint32_t {
            // Tested first, so a struct having both fields would be looked up by its source.
            if constexpr (requires { o.source_disk; })
                return o.source_disk;
            else
                return o.disk;
        },
        op);
}

}  // namespace halvorine
