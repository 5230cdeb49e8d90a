#include "disks/free_areas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace halvorine {
namespace {

constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();

Partition real(std::uint64_t id, std::uint64_t offset, std::uint64_t size) {
    Partition p;
    p.id = id;
    p.offset = offset;
    p.size = size;
    p.kind = PartitionKind::BasicData;
    return p;
}

Disk disk_of(std::uint64_t size, std::vector<Partition> partitions, std::uint32_t number = 0) {
    Disk disk;
    disk.size = size;
    disk.number = number;
    disk.partitions = std::move(partitions);
    return disk;
}

struct Area {
    std::uint64_t offset;
    std::uint64_t size;
    bool operator==(const Area&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Area& a) { return os << "{" << a.offset << ", " << a.size << "}"; }

std::vector<Area> free_areas_of(Disk disk) {
    add_unallocated_areas(disk);
    std::vector<Area> areas;
    for (const Partition& p : disk.partitions) {
        if (p.kind == PartitionKind::Unallocated) areas.push_back({p.offset, p.size});
    }
    return areas;
}

TEST(FreeAreas, EmptyDisks) {
    struct Case {
        std::uint64_t size;
        std::vector<Area> areas;
    };
    const Case cases[] = {
        {10 * MiB, {{MiB, 8 * MiB}}},
        {10 * MiB - 1, {}},
        {10 * MiB + 1, {{MiB, 8 * MiB + 1}}},
        {2 * MiB, {}},
        {2 * MiB - 1, {}},
        {MiB, {}},
        {MiB - 1, {}},
        {0, {}},
        {60 * GiB, {{MiB, 60 * GiB - 2 * MiB}}},
        {top, {{MiB, top - 2 * MiB}}},
    };
    for (const Case& c : cases) EXPECT_EQ(free_areas_of(disk_of(c.size, {})), c.areas) << c.size;
}

TEST(FreeAreas, GapsBetweenPartitions) {
    struct Case {
        std::uint64_t gap;
        std::vector<Area> areas;
    };
    const Case cases[] = {
        {8 * MiB, {{101 * MiB, 8 * MiB}}},
        {8 * MiB - 1, {}},
        {0, {}},
    };
    for (const Case& c : cases) {
        // First partition from 1 MiB to 101 MiB, the second after the gap,
        // reaching into the last MiB so that no trailing area exists.
        const std::uint64_t second = 101 * MiB + c.gap;
        const std::uint64_t disk_size = 1 * GiB;
        Disk disk = disk_of(disk_size, {real(1, MiB, 100 * MiB), real(2, second, disk_size - second)});
        EXPECT_EQ(free_areas_of(disk), c.areas) << c.gap;
    }
}

TEST(FreeAreas, LeadingGapIsMeasuredFromTheFirstMiB) {
    EXPECT_EQ(free_areas_of(disk_of(GiB, {real(1, 9 * MiB, GiB - 10 * MiB)})), (std::vector<Area>{{MiB, 8 * MiB}}));
    EXPECT_EQ(free_areas_of(disk_of(GiB, {real(1, 9 * MiB - 1, GiB - 10 * MiB)})), std::vector<Area>{});
}

TEST(FreeAreas, TrailingArea) {
    const std::uint64_t size = GiB;
    const std::uint64_t end_limit = size - MiB;
    struct Case {
        std::uint64_t partition_end;
        std::vector<Area> areas;
    };
    const Case cases[] = {
        {end_limit - 8 * MiB, {{end_limit - 8 * MiB, 8 * MiB}}},
        {end_limit - 8 * MiB + 1, {}},
        {end_limit, {}},
        {end_limit + 1, {}},  // reaches into the last MiB
        {size, {}},
        {size + 5 * MiB, {}},  // past the end of the disk
    };
    for (const Case& c : cases) {
        EXPECT_EQ(free_areas_of(disk_of(size, {real(1, MiB, c.partition_end - MiB)})), c.areas) << c.partition_end;
    }
}

TEST(FreeAreas, EntryInsideTheFirstMiBOnlyMovesTheCursor) {
    // 17 KiB to 16 MiB: nothing before it, and the cursor lands on 16 MiB.
    Disk disk = disk_of(GiB, {real(1, 17 * KiB, 16 * MiB - 17 * KiB), real(2, 24 * MiB, GiB - 25 * MiB)});
    EXPECT_EQ(free_areas_of(disk), (std::vector<Area>{{16 * MiB, 8 * MiB}}));
    Disk small_step = disk_of(GiB, {real(1, 0, 100), real(2, 9 * MiB, GiB - 10 * MiB)});
    EXPECT_EQ(free_areas_of(small_step), (std::vector<Area>{{MiB, 8 * MiB}}));
}

TEST(FreeAreas, OverlapsMeasureFromTheFurthestEnd) {
    Disk disk = disk_of(GiB, {real(1, MiB, 500 * MiB), real(2, 10 * MiB, 20 * MiB), real(3, 600 * MiB, 100 * MiB)});
    EXPECT_EQ(free_areas_of(disk), (std::vector<Area>{{501 * MiB, 99 * MiB}, {700 * MiB, GiB - 701 * MiB}}));
}

TEST(FreeAreas, EndsThatWouldOverflowCountAsTheLargestValue) {
    // offset + size wraps past 2^64: the cursor must not fall back and invent
    // free areas behind the entry or after it.
    // Here 2 MiB + (2^64 - 1 - 1 MiB) would wrap to 1 MiB - 1 and let a
    // 99 MiB "gap" appear before the second entry.
    Disk wrapping = disk_of(GiB, {real(1, 2 * MiB, top - MiB), real(2, 100 * MiB, MiB)});
    EXPECT_EQ(free_areas_of(wrapping), std::vector<Area>{});
    // A gap of 1 MiB before it is no area; a gap of 8 MiB is, and nothing after.
    Disk after_gap = disk_of(GiB, {real(1, 9 * MiB, top), real(2, 100 * MiB, MiB)});
    EXPECT_EQ(free_areas_of(after_gap), (std::vector<Area>{{MiB, 8 * MiB}}));
    // Cursor at the very top: neither an entry at the top offset nor the end
    // limit of a huge disk may pass the "cursor + 8 MiB" test by wrapping.
    Disk at_top = disk_of(top, {real(1, MiB, top - MiB), real(2, top, 0), real(3, top, 5)});
    EXPECT_EQ(free_areas_of(at_top), std::vector<Area>{});
    Disk near_top = disk_of(top, {real(1, MiB, top - 2 * MiB - 4 * MiB)});
    EXPECT_EQ(free_areas_of(near_top), std::vector<Area>{});
}

TEST(FreeAreas, OldFreeAreasAreDroppedAndIdsFollowOffsets) {
    Partition stale;
    stale.kind = PartitionKind::Unallocated;
    stale.offset = 3 * MiB;
    stale.size = 2 * MiB;
    stale.id = 99;
    Disk disk = disk_of(GiB, {real(7, 500 * MiB, 100 * MiB), stale}, 3);
    add_unallocated_areas(disk);
    ASSERT_EQ(disk.partitions.size(), 3u);

    Partition first;
    first.used = 0;
    first.id = (std::uint64_t{1} << 63) | (std::uint64_t{3} << 52) | (MiB / 1024);
    first.offset = MiB;
    first.size = 499 * MiB;
    first.kind = PartitionKind::Unallocated;
    EXPECT_EQ(disk.partitions[0], first);
    EXPECT_EQ(disk.partitions[1], real(7, 500 * MiB, 100 * MiB));
    EXPECT_EQ(disk.partitions[2].id, free_area_id(3, 600 * MiB));
    EXPECT_EQ(disk.partitions[2].offset, 600 * MiB);
    EXPECT_EQ(disk.partitions[2].size, GiB - 601 * MiB);

    Disk again = disk;
    add_unallocated_areas(again);
    EXPECT_EQ(again, disk);

    // The partition moves and grows: the leading area keeps its start and id,
    // the trailing one starts later and so gets a new id.
    disk.partitions[1].offset = 400 * MiB;
    disk.partitions[1].size = 300 * MiB;
    add_unallocated_areas(disk);
    ASSERT_EQ(disk.partitions.size(), 3u);
    EXPECT_EQ(disk.partitions[0].id, free_area_id(3, MiB));
    EXPECT_EQ(disk.partitions[2].id, free_area_id(3, 700 * MiB));
}

TEST(FreeAreas, SortIsStable) {
    Disk disk = disk_of(GiB, {real(3, 200 * MiB, MiB), real(1, 100 * MiB, 0), real(2, 100 * MiB, MiB)});
    add_unallocated_areas(disk);
    std::vector<std::uint64_t> ids;
    for (const Partition& p : disk.partitions) {
        if (p.kind != PartitionKind::Unallocated) ids.push_back(p.id);
    }
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{1, 2, 3}));
    for (std::size_t i = 1; i < disk.partitions.size(); ++i) {
        EXPECT_LE(disk.partitions[i - 1].offset, disk.partitions[i].offset);
    }
}

TEST(FreeAreas, DropUnallocatedKeepsOrder) {
    Partition area;
    area.kind = PartitionKind::Unallocated;
    std::vector<Partition> list = {real(5, 10, 1), area, real(2, 0, 1), area};
    drop_unallocated(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, 5u);
    EXPECT_EQ(list[1].id, 2u);
}

TEST(FreeAreas, PartitionEndSaturates) {
    EXPECT_EQ(partition_end(real(0, 10, 20)), 30u);
    EXPECT_EQ(partition_end(real(0, top, 0)), top);
    EXPECT_EQ(partition_end(real(0, top, 1)), top);
    EXPECT_EQ(partition_end(real(0, top - 1, 1)), top);
    EXPECT_EQ(partition_end(real(0, 2, top)), top);
}

}  // namespace
}  // namespace halvorine
