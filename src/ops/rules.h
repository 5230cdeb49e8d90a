// The building blocks of the planning rules: lookups that refuse when a disk
// or partition is missing, checks that accept or return the sentence to show,
// and the values the rules measure with. All pure; a check never edits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "disks/model.h"
#include "ops/operation.h"

namespace halvorine {

// An index into a list, or the sentence that refuses the lookup.
struct Lookup {
    std::size_t index = 0;
    std::optional<std::string> refusal;
};

// What each file-system kind accepts.
std::uint32_t file_system_label_limit(FileSystemKind kind);     // characters
std::uint64_t file_system_minimum_size(FileSystemKind kind);    // bytes
std::optional<std::uint64_t> split_part_minimum(FileSystemKind kind);  // none: cannot be split

// Lookups: the first disk with `number`, the first entry with `id`.
Lookup require_disk(const std::vector<Disk>& disks, std::uint32_t number);
Lookup require_partition_index(const std::vector<Partition>& partitions, std::uint64_t id);
bool letter_in_use(const std::vector<Disk>& disks, char letter);
// The rule of every operation that assigns a letter; an absent letter passes.
std::optional<std::string> check_letter_available(const std::vector<Disk>& disks, std::optional<char> letter);

// Checks: none = accepted, else the refusal sentence.
std::optional<std::string> check_label(FileSystemKind kind, const std::string& label);
std::optional<std::string> check_size_for_file_system(FileSystemKind kind, std::uint64_t size);
std::optional<std::string> check_partition_table_limit(const Disk& disk, bool logical);
std::optional<std::string> check_free_area(const Disk& disk, std::uint64_t offset, std::uint64_t size);
std::optional<std::string> check_disk_without_windows(const std::vector<Partition>& partitions);
std::optional<std::string> check_not_windows_partition(bool is_boot_volume, bool is_system_partition);

// Values.
std::uint64_t minimum_partition_size(const Partition& partition);
// The room (lower, upper) the entry `id` may be moved or grown in.
std::pair<std::uint64_t, std::uint64_t> free_range_around(const Disk& disk, std::uint64_t id);
Partition new_partition_entry(PartitionStyle style, std::uint64_t id, std::uint64_t offset, std::uint64_t size,
                              FileSystemKind kind, std::string label, std::optional<char> letter, bool logical);
std::vector<std::uint64_t> allocated_partition_ids(const std::vector<Partition>& partitions);
std::vector<Partition> copy_allocated_partitions(const std::vector<Partition>& partitions);
void remove_reserved_partitions(std::vector<Partition>& partitions);

// Unsigned arithmetic that never wraps: none when the sum leaves 64 bits.
std::optional<std::uint64_t> checked_add(std::uint64_t a, std::uint64_t b);
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b);
// Float to integer by truncation, saturating: NaN and negative values give 0,
// values past the 64-bit range give the largest value.
std::uint64_t saturating_u64(double value);

}  // namespace halvorine
