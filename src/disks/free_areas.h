// Free areas are derived, never edited: add_unallocated_areas throws the old
// ones away and finds every gap of at least 8 MiB between 1 MiB from the start
// and 1 MiB before the end of the disk.
#pragma once

#include <vector>

#include "disks/model.h"

namespace halvorine {

inline constexpr std::uint64_t reserved_at_start = MiB;
inline constexpr std::uint64_t reserved_at_end = MiB;
inline constexpr std::uint64_t smallest_free_area = 8 * MiB;

// offset + size, or the largest 64-bit value when that sum would overflow: an
// end never wraps round to a small number.
std::uint64_t partition_end(const Partition& partition);
// Where the usable range ends: the disk's size less the reserved last MiB (0 on a tiny disk).
std::uint64_t usable_end(const Disk& disk);
// A gap from `cursor` up to `from` is shown as a free area (at least 8 MiB);
// decided without forming a sum, so nothing can wrap.
bool gap_is_free_area(std::uint64_t cursor, std::uint64_t from);
// The free-area entry of one gap, as add_unallocated_areas makes it.
Partition free_area_entry(std::uint32_t disk_number, std::uint64_t offset, std::uint64_t size);

void add_unallocated_areas(Disk& disk);
void drop_unallocated(std::vector<Partition>& partitions);
// The two fixed sample disks shown with --demo or when no disk can be read.
std::vector<Disk> demo_disks();

}  // namespace halvorine
