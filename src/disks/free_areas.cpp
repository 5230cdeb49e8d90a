/*
 * Rebuilds a disk's free areas by sweeping a cursor over its partitions in offset order. Each
 * large enough gap between the cursor and the next partition, or the usable end, becomes an entry
 * whose id comes from the disk number and offset, so an unchanged gap gets the same id again.
 */
#include "disks/free_areas.h"

#include <algorithm>
#include <limits>

namespace halvorine {
namespace {

void sort_by_offset(std::vector<Partition>& partitions) {
    std::stable_sort(partitions.begin(), partitions.end(),
                     [](const Partition& a, const Partition& b) { return a.offset < b.offset; });
}

}  // namespace

// "from ≥ cursor + 8 MiB" without ever forming the sum, so a cursor near the
// top of the 64-bit range cannot wrap and let a gap through.
bool gap_is_free_area(std::uint64_t cursor, std::uint64_t from) {
    // Overlapping partitions can put `from` below the cursor; testing that first keeps the
    // subtraction from wrapping into a huge gap.
    return from >= cursor && from - cursor >= smallest_free_area;
}

Partition free_area_entry(std::uint32_t disk_number, std::uint64_t offset, std::uint64_t size) {
    Partition area;
    area.used = 0;
    area.id = free_area_id(disk_number, offset);
    area.offset = offset;
    area.size = size;
    area.kind = PartitionKind::Unallocated;
    return area;
}

std::uint64_t usable_end(const Disk& disk) { return disk.size >= reserved_at_end ? disk.size - reserved_at_end : 0; }

std::uint64_t partition_end(const Partition& partition) {
    std::uint64_t end = 0;
    if (__builtin_add_overflow(partition.offset, partition.size, &end)) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return end;
}

void drop_unallocated(std::vector<Partition>& partitions) { std::erase_if(partitions, is_free_area); }

void add_unallocated_areas(Disk& disk) {
    // Old areas must go first, or they would count as occupied space.
    drop_unallocated(disk.partitions);
    sort_by_offset(disk.partitions);

    const std::uint64_t end_limit = usable_end(disk);
    std::vector<Partition> areas;
    std::uint64_t cursor = reserved_at_start;
    for (const Partition& p : disk.partitions) {
        if (gap_is_free_area(cursor, p.offset)) areas.push_back(free_area_entry(disk.number, cursor, p.offset - cursor));
        // The maximum keeps the cursor from moving back when a partition lies inside an earlier
        // one.
        cursor = std::max(cursor, partition_end(p));
    }
    if (gap_is_free_area(cursor, end_limit)) areas.push_back(free_area_entry(disk.number, cursor, end_limit - cursor));

    // Added only after the loop, since inserting during it would invalidate its iterators.
    disk.partitions.insert(disk.partitions.end(), areas.begin(), areas.end());
    sort_by_offset(disk.partitions);
}

}  // namespace halvorine
