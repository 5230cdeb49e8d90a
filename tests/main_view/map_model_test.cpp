/*
 * Checks the calculations behind the disk map: how a row of blocks shares its width, where the
 * blocks land in a view rectangle, and which texts they carry. The width tests work on bare sizes;
 * the later ones pass disks and partitions from the fixture through the map functions and compare
 * coordinates and Portuguese strings. Each test builds its own input, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <limits>
#include <numeric>

#include "main_view/fixture.h"
#include "main_view/map_model.h"

namespace halvorine {
namespace {

using view_test::part;

TEST(BlockWidths, FollowSizesWithAMinimum) {
    struct Case {
        const char* what;
        std::vector<std::uint64_t> sizes;
        float available;
        std::vector<float> widths;
    };
    // Blocks that would fall under the minimum of 79 are pinned to it and the others share the
    // rest by size. For {100, 50, 1} in 250, the last would get 1.7 and is pinned; of the
    // remaining 171 the second would get 57, so it is pinned too, which leaves 92. Ten blocks
    // would need 790 of the 700 available, so the minimum gives way to equal shares of 70.
    const std::vector<Case> cases = {
        {"none", {}, 600, {}},
        {"two small ones pinned", {500 * GiB, 16 * MiB, 1 * MiB}, 600, {442, 79, 79}},
        {"too narrow for the minimum: equal shares", std::vector<std::uint64_t>(10, GiB), 700,
         std::vector<float>(10, 70)},
        {"exactly the minimum each: equal shares", {GiB, 1}, 158, {79, 79}},
        {"proportional when all fit", {3 * GiB, 1 * GiB}, 800, {600, 200}},
        {"sizes of 0 end at the minimum", {0, 0, GiB}, 400, {79, 79, 242}},
        {"pinning cascades over passes", {100, 50, 1}, 250, {92, 79, 79}},
    };
    for (const Case& c : cases) {
        const auto widths = block_widths(c.sizes, c.available, 79);
        ASSERT_EQ(widths.size(), c.widths.size()) << c.what;
        for (std::size_t i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], c.widths[i], 0.01f) << c.what << " " << i;
    }
}

TEST(BlockWidths, AlwaysFillTheArea) {
    // Seven blocks need 7 × 79 = 553, so the minimum fits even in the narrowest area, 600, and
    // both expectations can hold at once.
    const std::vector<std::uint64_t> sizes = {1, 2 * TiB, 3, 7 * GiB, 900 * MiB, 0, 64 * GiB};
    for (const float available : {600.0f, 900.0f, 1500.0f}) {
        const auto widths = block_widths(sizes, available, 79);
        EXPECT_NEAR(std::accumulate(widths.begin(), widths.end(), 0.0f), available, 0.05f);
        for (const float w : widths) EXPECT_GE(w, 79.0f - 0.001f);
    }
}

TEST(DiskMap, BlocksLeaveAOnePointGap) {
    const Disk d = view_test::disk(0, 100 * GiB, {part(1, MiB, 50 * GiB, 'D')});
    // The partition and the free half of the disk make two blocks, which share the 489 points from
    // 109 to 598.
    const auto blocks = map_blocks(d, ViewRect{0, 100, 600, 167});
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_FLOAT_EQ(blocks[0].start, 109);
    EXPECT_FLOAT_EQ(blocks[0].rect.x1, blocks[0].start + blocks[0].width - 1);
    EXPECT_FLOAT_EQ(blocks[1].start, blocks[0].start + blocks[0].width);
    EXPECT_FLOAT_EQ(blocks[1].start + blocks[1].width, 598);
    EXPECT_FLOAT_EQ(blocks[0].rect.y0, 102);
    EXPECT_FLOAT_EQ(blocks[0].rect.y1, 164);
    EXPECT_TRUE(map_blocks(Disk{}, ViewRect{0, 0, 600, 67}).empty());
}

TEST(DiskMap, BlockTexts) {
    Partition free_area;
    free_area.kind = PartitionKind::Unallocated;
    free_area.size = 20 * GiB;
    // The fixture gives its partitions a known use, so this entry shows that the percentage is
    // also left out when there is no file system.
    Partition no_fs = part(2, MiB, 10 * GiB, 'E', "", "Backup");
    Partition unknown_use = part(3, MiB, 10 * GiB, std::nullopt, "NTFS", "Sistema");
    unknown_use.used.reset();
    Partition over_full = part(4, MiB, 1 * GiB, 'F', "NTFS", "");
    over_full.used = 3 * GiB;

    struct Case {
        Partition entry;
        const char* name;
        const char* size;
    };
    const Case cases[] = {
        {part(1, MiB, 40 * GiB, 'C', "NTFS", "Sistema"), "C:Sistema(NTFS)", "40.0 GB (Usado: 25%)"},
        {unknown_use, "Sistema(NTFS)", "10.0 GB"},
        {free_area, "(Não alocado)", "20.0 GB"},
        {no_fs, "E:Backup(Outras)", "10.0 GB"},
        {over_full, "F:(NTFS)", "1.0 GB (Usado: 300%)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(block_name_line(c.entry), c.name);
        EXPECT_EQ(block_size_line(c.entry), c.size) << c.name;
    }
}

TEST(DiskMap, UsedPercentNeverOverflows) {
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::uint64_t used, size;
        std::optional<std::uint64_t> percent;
    };
    const Case cases[] = {
        {max, max, 100},                       // used × 100 needs more than 64 bits
        {max / 2, max, 49},                    // rounded down
        {3 * GiB, 1 * GiB, 300},
        {0, 1, 0},
        {5, 0, std::nullopt},                  // no size: no percentage
        {max, 1, max},                         // saturates instead of wrapping
    };
    for (const Case& c : cases) EXPECT_EQ(used_percent(c.used, c.size), c.percent) << c.used << " / " << c.size;
}

TEST(DiskMap, CardTexts) {
    // Disk numbers start at 0 and titles at 1, so number 2 reads "Disco 3".
    const CardTexts t = card_texts(view_test::disk(2, 60 * GiB, {}, PartitionStyle::NotInitialized));
    EXPECT_EQ(t.name, "Disco 3");
    EXPECT_EQ(t.style, "Não inicializado");
    EXPECT_EQ(t.size, "60.00 GB");
}

}  // namespace
}  // namespace halvorine
