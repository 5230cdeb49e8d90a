// Texts shared by every view: byte counts, disk and partition names, kind
// names, and the drive-letter queries. Pure, never fail, never touch the system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "disks/model.h"

namespace halvorine {

std::string format_size(std::uint64_t bytes);
std::string format_size_short(std::uint64_t bytes);
std::string style_name(PartitionStyle style);
std::string disk_name(const Disk& disk);
std::string disk_description(const Disk& disk);
std::string partition_short_name(const Partition& partition);
// Callers pass the disk's style byte as `plain`: a GPT disk (0) reads "GPT (...)".
std::string partition_kind_name(const Partition& partition, bool plain);
float used_fraction(const Partition& partition);
// The status an entry shows (disk table, properties): the first rule that holds.
std::string partition_status_text(const Partition& entry);

std::vector<char> letters_in_drive_mask(std::uint32_t mask, std::uint8_t first, std::uint8_t end);
std::vector<char> free_drive_letters(const std::vector<Disk>& disks, char first, char last);
// Keeps, in order, the letters that no partition of `disks` carries.
void remove_used_letters(std::vector<char>& letters, const std::vector<Disk>& disks);
std::vector<char> letters_not_in_set(const std::vector<char>& letters, const std::vector<char>& other_letters);

bool disk_holds_windows(const Disk& disk);
const Partition* partition_with_id(const Disk& disk, std::uint64_t id);
std::vector<std::pair<std::uint32_t, Partition>> lettered_unprotected_partitions(const std::vector<Disk>& disks);
std::vector<std::uint64_t> partition_sizes(const std::vector<Partition>& partitions);
std::vector<std::uint32_t> partition_letters(const std::vector<Partition>& partitions);
std::uint64_t largest_partition_end(const std::vector<Partition>& partitions, std::uint64_t start);

}  // namespace halvorine
