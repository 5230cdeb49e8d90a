#include "ops/normalise.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "disks/free_areas.h"
#include "ops/rules.h"

namespace halvorine {
namespace {

bool by_offset(const Partition& a, const Partition& b) { return a.offset < b.offset; }

}  // namespace

// In stable offset order a real entry comes before a free area at the same
// offset (the free areas are appended before the final sort), and the free
// areas are exactly the gaps of the real entries.
bool is_normalised(const Disk& disk) {
    const std::vector<Partition>& list = disk.partitions;
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (list[i].offset < list[i - 1].offset) return false;
        if (list[i].offset == list[i - 1].offset && is_free_area(list[i - 1]) && !is_free_area(list[i])) return false;
    }
    std::size_t next_free = 0;
    const auto skip_to_free = [&] {
        while (next_free < list.size() && !is_free_area(list[next_free])) ++next_free;
    };
    const auto matches_next_free = [&](std::uint64_t offset, std::uint64_t size) {
        skip_to_free();
        return next_free < list.size() && list[next_free++] == free_area_entry(disk.number, offset, size);
    };
    std::uint64_t cursor = reserved_at_start;
    for (const Partition& p : list) {
        if (is_free_area(p)) continue;
        if (gap_is_free_area(cursor, p.offset) && !matches_next_free(cursor, p.offset - cursor)) return false;
        cursor = std::max(cursor, partition_end(p));
    }
    const std::uint64_t end_limit = usable_end(disk);
    if (gap_is_free_area(cursor, end_limit) && !matches_next_free(cursor, end_limit - cursor)) return false;
    skip_to_free();
    return next_free == list.size();
}

void normalise_disk(Disk& disk) {
    if (is_normalised(disk)) return;
    std::vector<Partition>& list = disk.partitions;
    drop_unallocated(list);
    if (!std::is_sorted(list.begin(), list.end(), by_offset)) {
        if (std::is_sorted(list.begin(), list.end() - 1, by_offset)) {
            // Only the entry an operation appended is out of place: it goes
            // after every entry with an offset not above its own, as a stable
            // sort would put it.
            const auto at = std::upper_bound(list.begin(), list.end() - 1, list.back(), by_offset);
            std::rotate(at, list.end() - 1, list.end());
        } else {
            std::stable_sort(list.begin(), list.end(), by_offset);
        }
    }
    // Real entries already in order: each gap goes right before the entry that
    // ends it, which is where the stable sort would put it, since every entry
    // before the gap starts at or before the gap's start.
    std::vector<Partition> merged;
    merged.reserve(list.size() * 2 + 1);
    std::uint64_t cursor = reserved_at_start;
    for (Partition& p : list) {
        if (gap_is_free_area(cursor, p.offset)) merged.push_back(free_area_entry(disk.number, cursor, p.offset - cursor));
        cursor = std::max(cursor, partition_end(p));
        merged.push_back(std::move(p));
    }
    const std::uint64_t end_limit = usable_end(disk);
    if (gap_is_free_area(cursor, end_limit)) merged.push_back(free_area_entry(disk.number, cursor, end_limit - cursor));
    list = std::move(merged);
}

}  // namespace halvorine
