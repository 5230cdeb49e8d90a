#include "ops/normalise.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "disks/free_areas.h"
#include "ops/fixtures.h"

namespace halvorine {
namespace {

using test::Entry;

// The fast path must give exactly what add_unallocated_areas gives, on
// whatever list it meets: unsorted, with stale or altered free areas, equal
// offsets, empty entries, entries in the reserved MiB or near the 64-bit end.
Disk random_disk(std::mt19937_64& rng) {
    const auto below = [&](std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(rng); };
    Disk disk;
    disk.number = static_cast<std::uint32_t>(below(4));
    disk.size = below(4) == 0 ? below(20 * MiB) : below(100 * GiB) + 20 * MiB;
    const std::uint64_t count = below(8);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t offsets[] = {below(disk.size + 1), MiB * below(200), 17 * KiB, MiB,
                                         std::numeric_limits<std::uint64_t>::max() - below(MiB)};
        const std::uint64_t sizes[] = {below(GiB), 0, 8 * MiB, MiB * below(50), std::numeric_limits<std::uint64_t>::max()};
        Partition p = Entry(i + 1, offsets[below(5)], sizes[below(5)]);
        if (below(6) == 0) p.kind = PartitionKind::Unallocated;  // a stale free area
        disk.partitions.push_back(p);
    }
    if (below(3) == 0) add_unallocated_areas(disk);  // already normalised
    if (below(3) == 0 && !disk.partitions.empty()) {
        // Touch it the way an operation would: move, grow, append or mark one entry.
        Partition& p = disk.partitions[below(disk.partitions.size())];
        switch (below(4)) {
            case 0: p.offset += MiB; break;
            case 1: p.size += 16 * MiB; break;
            case 2: disk.partitions.push_back(Entry(99, below(disk.size + 1), below(GiB))); break;
            default: p.hidden = true; break;
        }
    }
    return disk;
}

TEST(NormaliseDisk, SameResultAsDerivingTheFreeAreas) {
    std::mt19937_64 rng(20240611);
    for (int i = 0; i < 5000; ++i) {
        const Disk input = random_disk(rng);
        Disk expected = input;
        add_unallocated_areas(expected);
        Disk actual = input;
        normalise_disk(actual);
        ASSERT_EQ(actual, expected) << "case " << i;
        ASSERT_EQ(is_normalised(input), input == expected) << "case " << i;
        ASSERT_TRUE(is_normalised(expected)) << "case " << i;
    }
}

TEST(NormaliseDisk, RealEntryBeforeFreeAreaAtTheSameOffset) {
    // An empty entry where a gap begins: the stable order puts the real one first.
    Disk disk = test::make_disk(0, GiB, PartitionStyle::Gpt, {Entry(1, MiB, 0), Entry(2, 100 * MiB, MiB)});
    ASSERT_TRUE(is_free_area(disk.partitions[1]));
    EXPECT_EQ(disk.partitions[0].id, 1u);
    EXPECT_TRUE(is_normalised(disk));
    std::swap(disk.partitions[0], disk.partitions[1]);
    EXPECT_FALSE(is_normalised(disk));
}

}  // namespace
}  // namespace halvorine
