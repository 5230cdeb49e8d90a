/*
 * Checks the arithmetic and the rules behind the resize, split and merge dialogs without drawing a
 * frame. Byte values are mapped to points on a bar, a pointer position is mapped back to bytes,
 * and the drag functions turn that value into a new start and size within the allowed room. The
 * dialog tests then build a view from the dialog's values and the planned layout, and turn a click
 * into an outcome that may carry an operation for the queue. Many cases sit at the edge of 64 bits
 * or off the MiB grid, where unsigned arithmetic would wrap or rounding would miss a limit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dialogs/partition_dialogs_model.h"
#include "dialogs/resize_model.h"
#include "disks/names.h"
#include "ops/rules.h"
#include "state_fixture.h"

namespace halvorine {
namespace {

using test::data_id;
using test::gpt_disk;
using test::ntfs;
using test::photos_id;
using test::two_disks;
using test::windows_id;

// Used as an extreme input: adding anything to it wraps, so a sum that is formed before it is
// limited shows up as a wrong result.
constexpr std::uint64_t max_u64 = std::numeric_limits<std::uint64_t>::max();

// Returns the queued operation if the outcome carries one of type T, and null for any other
// outcome or operation. The pointer leads into the outcome, so callers keep the outcome in a named
// variable; with a temporary it would dangle.
template <class T>
const T* queued(const DialogOutcome& outcome) {
    const auto* q = std::get_if<DialogOutcome::Queue>(&outcome.value);
    return q ? std::get_if<T>(&q->operation) : nullptr;
}

// ---------------------------------------------------------------- bytes

TEST(ResizeModelBytes, NearestMibRoundsHalfUpAndNeverWraps) {
    struct Case {
        std::uint64_t bytes, expected;
    };
    // Half a MiB is the first value that rounds up. In the last two rows the next whole MiB would
    // be 2^64, which does not fit, so the result stays at the largest whole MiB below it.
    const Case cases[] = {
        {0, 0},
        {MiB / 2 - 1, 0},
        {MiB / 2, MiB},
        {MiB + 1, MiB},
        {7 * MiB - 1, 7 * MiB},
        {max_u64, max_u64 & ~(MiB - 1)},
        {max_u64 - MiB / 2 + 1, max_u64 & ~(MiB - 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(nearest_mib(c.bytes), c.expected) << c.bytes;
}

// The limit is the used bytes plus 8 MiB, so 100 MiB used gives 108 MiB, but never more than the
// partition's size. A limit equal to the size means that it cannot shrink; that is also the answer
// for unknown usage and for names that do not match exactly, such as a different case or a
// trailing space.
TEST(ResizeModelBytes, ShrinkLimitOnlyForKnownFileSystemsWithUsedBytes) {
    struct Case {
        const char* fs;
        std::optional<std::uint64_t> used;
        std::uint64_t expected;
    };
    const std::uint64_t size = GiB;
    const Case cases[] = {
        {"NTFS", 100 * MiB, 108 * MiB},
        {"Ext4", 100 * MiB, 108 * MiB},
        {"FAT32", 100 * MiB, 108 * MiB},
        {"NTFS", GiB - MiB, GiB},  // used + 8 MiB past the size
        {"NTFS", max_u64, GiB},    // no wrap
        {"NTFS", std::nullopt, GiB},
        {"exFAT", 100 * MiB, GiB},
        {"ntfs", 100 * MiB, GiB},
        {"NTFS ", 100 * MiB, GiB},
    };
    for (const Case& c : cases) {
        Partition p = ntfs(1, MiB, size, std::nullopt);
        p.file_system = c.fs;
        p.used = c.used;
        EXPECT_EQ(shrink_limit(p), c.expected) << c.fs;
        // The dialog and the rules for operations have to agree on this value, otherwise the
        // dialog could offer a size that is refused later.
        EXPECT_EQ(shrink_limit(p), minimum_partition_size(p)) << c.fs;
    }
}

// ---------------------------------------------------------------- bar geometry

TEST(ResizeBarLayout, MapsBytesOntoTheBar) {
    // 100 MiB over 400 points from x = 10: 4 points per MiB.
    const BarLayout l = bar_layout(0, 100 * MiB, 25 * MiB, 50 * MiB, 10 * MiB, true, 10, 20, 400, 1);
    // The block starts at 10 + 25 × 4 = 110 and is 50 × 4 = 200 points wide. The handle areas
    // reach 6 points to either side of its edges, and the middle begins 7 points inside, so the
    // areas for pressing do not overlap here.
    EXPECT_EQ(l.range, 100 * MiB);
    EXPECT_EQ(l.bar, (BarRect{10, 20, 410, 74}));
    EXPECT_EQ(l.block, (BarRect{110, 23, 310, 71}));
    EXPECT_EQ(l.used_strip, (BarRect{111, 24, 149, 34}));  // 40 points less 2
    EXPECT_EQ(l.middle, (BarRect{117, 23, 303, 71}));
    EXPECT_EQ(l.left_handle_area, (BarRect{104, 20, 116, 74}));
    EXPECT_EQ(l.right_handle_area, (BarRect{304, 20, 316, 74}));
    EXPECT_EQ(l.left_handle_mark, (BarRect{107, 32, 113, 62}));
    EXPECT_EQ(l.right_handle_mark, (BarRect{307, 32, 313, 62}));
    EXPECT_TRUE(l.middle_active);
    EXPECT_TRUE(l.left_handle_active);
}

TEST(ResizeBarLayout, FixedStartNarrowBlockAndEmptyRange) {
    // The start cannot move, so both the middle and the left handle are off; only the right handle
    // is left to drag.
    const BarLayout fixed = bar_layout(0, 100 * MiB, 0, 50 * MiB, 0, false, 0, 0, 400, 1);
    EXPECT_FALSE(fixed.middle_active);
    EXPECT_FALSE(fixed.left_handle_active);
    EXPECT_EQ(fixed.used_strip.width(), 0.0f);

    // 2 MiB = 8 points: no room for the middle between the handles.
    const BarLayout narrow = bar_layout(0, 100 * MiB, 0, 2 * MiB, 0, true, 0, 0, 400, 1);
    EXPECT_FALSE(narrow.middle_active);
    // Taking 7 points from each side of an 8 point block would give a negative width; it is held
    // at 0.
    EXPECT_EQ(narrow.middle.width(), 0.0f);

    // Used bytes past the size are drawn as the whole block.
    const BarLayout over = bar_layout(0, 100 * MiB, 0, 50 * MiB, 80 * MiB, true, 0, 0, 400, 1);
    // The block is 200 points wide and the strip keeps 1 point free on each side.
    EXPECT_EQ(over.used_strip.width(), 198.0f);

    const BarLayout empty = bar_layout(5 * MiB, 5 * MiB, 5 * MiB, 0, 0, true, 0, 0, 400, 1);
    // An empty room counts as a range of one byte, which keeps the mapping from dividing by zero.
    EXPECT_EQ(empty.range, 1u);
    EXPECT_EQ(empty.block.x0, 0.0f);

    const BarLayout scaled = bar_layout(0, 100 * MiB, 0, 50 * MiB, 0, true, 0, 0, 800, 2);
    // The scale applies to the fixed measures: the height goes from 54 to 108 and the reach of the
    // handles from 6 to 12 points. The width is passed in already scaled.
    EXPECT_EQ(scaled.bar.y1, 108.0f);
    EXPECT_EQ(scaled.right_handle_area, (BarRect{388, 0, 412, 108}));
}

TEST(ResizeBarLayout, PointerValueSaturates) {
    // The pointer is 100 points into a bar of 400, so a quarter of the range.
    EXPECT_EQ(bar_value_at(0, 100 * MiB, 10, 400, 110), 25 * MiB);
    EXPECT_EQ(bar_value_at(10 * MiB, 110 * MiB, 10, 400, -1000), 0u);  // left of 0 counts as 0
    // Four points left of the bar is 1 MiB less than its lower end. The value is not held to the
    // bar's range; the drag functions apply the limits themselves.
    EXPECT_EQ(bar_value_at(10 * MiB, 110 * MiB, 10, 400, 6), 9 * MiB);  // left of the bar, above 0
    // Converting a float this large to an integer directly would be undefined, so it has to be
    // limited first.
    EXPECT_EQ(bar_value_at(0, max_u64, 0, 1, 1e30f), max_u64);
    EXPECT_EQ(bar_value_at(0, 100 * MiB, 0, 0, 0), 0u);  // a bar of no width
}

// ---------------------------------------------------------------- dragging

TEST(ResizeBarDrag, RightHandleStopsAtUpperOffTheMibGrid) {
    const std::uint64_t upper = 100 * MiB + 4096;
    const BarExtent start{10 * MiB, 20 * MiB};
    // The arguments are the room, the extent at the start of the drag, the smallest size and the
    // pointer's value. The start stays at 10 MiB, and past the room the end takes the upper limit
    // exactly, including the odd 4096 bytes.
    EXPECT_EQ(drag_bar_right(0, upper, start, 8 * MiB, 500 * MiB), (BarExtent{10 * MiB, 90 * MiB + 4096}));
    EXPECT_EQ(drag_bar_right(0, upper, start, 8 * MiB, upper + MiB / 2), (BarExtent{10 * MiB, 90 * MiB + 4096}));
    // One byte below the limit, the normal rounding applies again and the end goes to 100 MiB.
    EXPECT_EQ(drag_bar_right(0, upper, start, 8 * MiB, upper - 1), (BarExtent{10 * MiB, 90 * MiB}));  // snaps
    EXPECT_EQ(drag_bar_right(0, upper, start, 8 * MiB, 40 * MiB + 1), (BarExtent{10 * MiB, 30 * MiB}));
    // Left of the start: the smallest size.
    EXPECT_EQ(drag_bar_right(0, upper, start, 8 * MiB, 0), (BarExtent{10 * MiB, 8 * MiB}));
    // The smallest size is used to the byte and is not rounded to the grid.
    EXPECT_EQ(drag_bar_right(0, upper, start, 8 * MiB + 5, 0), (BarExtent{10 * MiB, 8 * MiB + 5}));
    // A smallest size past the room: the end stays at upper.
    EXPECT_EQ(drag_bar_right(0, upper, {95 * MiB, 5 * MiB}, 8 * MiB, 0), (BarExtent{95 * MiB, 5 * MiB + 4096}));
    // Start plus smallest size would wrap here. The end has to stay at the upper limit.
    EXPECT_EQ(drag_bar_right(0, max_u64, {max_u64 - MiB, MiB}, max_u64, 0), (BarExtent{max_u64 - MiB, MiB}));
}

TEST(ResizeBarDrag, LeftHandleKeepsTheEndAndTheSmallestSize) {
    // Off the grid on purpose, so that stopping at the limit can be told apart from rounding to a
    // whole MiB.
    const std::uint64_t lower = MiB + 512;
    // The end is what this handle keeps. With a smallest size of 8 MiB + 7 the start can go no
    // further than 30 MiB less that amount, which is 22 MiB - 7 and is not rounded.
    const BarExtent start{10 * MiB, 20 * MiB};  // end at 30 MiB
    // To the right: stops where the size would fall below the smallest size.
    EXPECT_EQ(drag_bar_left(lower, 100 * MiB, start, 8 * MiB + 7, 29 * MiB), (BarExtent{22 * MiB - 7, 8 * MiB + 7}));
    // To the left: reaches lower exactly though it is off the MiB grid.
    EXPECT_EQ(drag_bar_left(lower, 100 * MiB, start, 8 * MiB, 0), (BarExtent{lower, 30 * MiB - lower}));
    // Between the limits the start is rounded, and the size takes up the difference so that the
    // end stays at 30 MiB.
    EXPECT_EQ(drag_bar_left(lower, 100 * MiB, start, 8 * MiB, 5 * MiB + 3), (BarExtent{5 * MiB, 25 * MiB}));
    // A smallest size past the end: the start stays at lower.
    EXPECT_EQ(drag_bar_left(lower, 100 * MiB, start, 40 * MiB, 15 * MiB), (BarExtent{lower, 30 * MiB - lower}));
}

TEST(ResizeBarDrag, MiddleMovesInWholeMibAndKeepsTheSize) {
    const std::uint64_t lower = MiB + 512, upper = 100 * MiB + 4096;
    const BarExtent start{10 * MiB, 20 * MiB};
    // The distance from the block's start to the pressed point is fixed at the press and
    // subtracted from each later pointer value. Without it the block's start would jump to the
    // pointer.
    const std::int64_t grab = bar_grab_distance(15 * MiB, start.offset);  // grabbed 5 MiB into the block
    EXPECT_EQ(grab, std::int64_t(5 * MiB));
    EXPECT_EQ(drag_bar_middle(lower, upper, start, 40 * MiB + 100, grab), (BarExtent{35 * MiB, 20 * MiB}));
    // 40.5 MiB less the 5 MiB of grab distance is 35.5 MiB, which rounds up to 36.
    EXPECT_EQ(drag_bar_middle(lower, upper, start, 40 * MiB + MiB / 2, grab), (BarExtent{36 * MiB, 20 * MiB}));
    // Never left of lower, never so far right that the end passes upper.
    EXPECT_EQ(drag_bar_middle(lower, upper, start, 0, grab), (BarExtent{lower, 20 * MiB}));
    // At the limits the start is taken exactly and not rounded, so the block can touch either end
    // of a room that is off the grid.
    EXPECT_EQ(drag_bar_middle(lower, upper, start, max_u64, grab), (BarExtent{upper - 20 * MiB, 20 * MiB}));
    // A press just before the start and a grab at the extremes do not wrap.
    const std::int64_t before = bar_grab_distance(start.offset - 10, start.offset);
    // The distance is signed because the handle area reaches past the block, so a press can lie
    // before its start.
    EXPECT_EQ(before, -10);
    EXPECT_EQ(drag_bar_middle(lower, upper, start, 30 * MiB - 10, before), (BarExtent{30 * MiB, 20 * MiB}));
    EXPECT_EQ(drag_bar_middle(0, max_u64, {0, MiB}, max_u64, bar_grab_distance(0, max_u64)),
              (BarExtent{max_u64 - MiB, MiB}));
    // The true distance needs more than a signed 64-bit value holds, so it stops at the largest
    // one.
    EXPECT_EQ(bar_grab_distance(max_u64, 0), std::numeric_limits<std::int64_t>::max());
}

// ---------------------------------------------------------------- resize dialog

struct ResizeFixture : ::testing::Test {
    // Has to be declared before data, which refers to a partition inside it. Replacing the disks
    // or resizing their partition lists would leave that reference dangling; changing a field is
    // fine.
    std::vector<Disk> planned = two_disks();
    const Partition& data = *partition_with_id(planned[0], data_id);

    ResizeDialog dialog_for(const Partition& p, bool can_move) const {
        // The room runs over the free space on both sides of the partition, so the limits include
        // the partition itself. The dialog starts with the current offset and size.
        const auto [lower, upper] = free_range_around(planned[0], p.id);
        return ResizeDialog{"Mover/Redimensionar partição", p.id, lower, upper, shrink_limit(p), p.offset, p.size,
                            3, can_move};
    }
};

TEST_F(ResizeFixture, MovablePartitionShowsThreeRowsWithTheirLimits) {
    ResizeDialog d = dialog_for(data, true);
    const ResizeView v = resize_view(d, planned);
    EXPECT_EQ(v.hint, "Arraste as alças ou o meio da barra, ou digite os valores.");
    EXPECT_EQ(v.bar_used, *data.used);
    ASSERT_TRUE(v.before);
    EXPECT_FALSE(v.unmovable_hint);
    // A row holds its label, value, lowest and highest value. The space before can grow until the
    // block reaches the end of the room at its present size.
    EXPECT_EQ(*v.before, (SizeRowView{"Não alocado antes:", d.offset - d.lower, 0, d.upper - d.lower - d.size}));
    // Typing a size keeps the start, so the most it can be is the distance from there to the end
    // of the room.
    EXPECT_EQ(v.size, (SizeRowView{"Tamanho da partição:", d.size, d.minimum, d.upper - d.offset}));
    EXPECT_EQ(v.after,
              (SizeRowView{"Não alocado depois:", d.upper - d.offset - d.size, 0, d.upper - d.offset - d.minimum}));
    // The maximum in the hint is the whole room, more than the size row allows, because the start
    // can be moved as well.
    EXPECT_EQ(v.limits_hint,
              "Tamanho mínimo: " + format_size(d.minimum) + "   •   máximo: " + format_size(d.upper - d.lower));
    EXPECT_FALSE(v.ok_enabled);  // nothing changed yet

    // Growing to the end of the room through the "after" row.
    set_unallocated_after(d, 0);
    EXPECT_EQ(d.offset + d.size, d.upper);
    set_unallocated_before(d, 0);
    EXPECT_EQ(d.offset, d.lower);
}

TEST_F(ResizeFixture, WindowsPartitionCannotMoveItsStart) {
    const Partition& windows = *partition_with_id(planned[0], windows_id);
    const ResizeDialog d = dialog_for(windows, false);
    const ResizeView v = resize_view(d, planned);
    EXPECT_FALSE(v.before);
    EXPECT_EQ(v.unmovable_hint, "O início desta partição não pode ser movido porque o Windows a está usando.");
    // With a fixed start, the space before the partition cannot be used, so the maximum counts
    // from the offset and not from the lower limit.
    EXPECT_EQ(v.limits_hint,
              "Tamanho mínimo: " + format_size(d.minimum) + "   •   máximo: " + format_size(d.upper - d.offset));
}

TEST_F(ResizeFixture, SizeRowLowerLimitNeverAboveTheRoom) {
    ResizeDialog d = dialog_for(data, true);
    // Leaves 4 MiB of room, less than the smallest size. The row's lower limit must drop to the
    // room, or it would lie above the upper one, and the space after must be 0 instead of
    // wrapping.
    d.offset = d.upper - 4 * MiB;
    d.size = 4 * MiB;
    const ResizeView v = resize_view(d, planned);
    EXPECT_EQ(v.size.lower, 4 * MiB);
    EXPECT_EQ(v.size.upper, 4 * MiB);
    EXPECT_EQ(v.after.upper, 0u);
}

TEST_F(ResizeFixture, OkOnlyForAChangeOfAPartitionStillPlanned) {
    ResizeDialog d = dialog_for(data, true);
    EXPECT_TRUE(resize_click(d, planned, true).is_nothing());
    EXPECT_TRUE(resize_click(d, planned, false).is_close());
    EXPECT_TRUE(resize_click(d, planned, std::nullopt).is_nothing());

    // Back to the same values after an edit: still nothing to queue.
    d.size -= MiB;
    // The button depends on a comparison with the planned partition, not on whether something was
    // edited, so undoing the change turns it off again.
    EXPECT_TRUE(resize_view(d, planned).ok_enabled);
    d.size += MiB;
    EXPECT_FALSE(resize_view(d, planned).ok_enabled);

    d.offset += MiB;
    // Offset up and size down by the same amount: the end stays, and both changes must reach the
    // operation.
    d.size -= MiB;
    const DialogOutcome outcome = resize_click(d, planned, true);
    const auto* op = queued<ResizeMove>(outcome);
    ASSERT_TRUE(op);
    EXPECT_EQ(*op, (ResizeMove{data_id, data.offset + MiB, data.size - MiB, 3}));

    // With no planned partition to compare with, OK does nothing even though the values differ,
    // and the bar draws the whole block as used.
    d.partition = 999;  // gone from the planned layout
    const ResizeView gone = resize_view(d, planned);
    EXPECT_FALSE(gone.ok_enabled);
    EXPECT_EQ(gone.bar_used, d.size);
    EXPECT_TRUE(resize_click(d, planned, true).is_nothing());
}

TEST_F(ResizeFixture, UnknownUsedDrawsTheWholeBlock) {
    // Relies on the data partition being the second entry of the first disk in the fixture.
    planned[0].partitions[1].used.reset();
    const ResizeDialog d = dialog_for(*partition_with_id(planned[0], data_id), true);
    EXPECT_EQ(resize_view(d, planned).bar_used, d.size);
}

// ---------------------------------------------------------------- split dialog

TEST(SplitModel, RowsKeepBothPartsAboveTheirLeast) {
    // A 20 GiB partition that needs at least 5 GiB and currently keeps 12 GiB, with F: chosen for
    // the new part.
    SplitDialog d{data_id, 20 * GiB, 5 * GiB, 12 * GiB, 3, 'F'};
    // The id is larger than 32 bits can hold, so a narrowing on its way into the operation would
    // be noticed.
    const NewPartitionInputs inputs{{'F', 'G'}, (std::uint64_t{1} << 62) + 9};
    const SplitView v = split_view(d, inputs);
    // The two rows limit each other: the original can keep at most 20 GiB less the 33 MiB the new
    // part needs, and the new part can take at most 20 - 5 = 15 GiB.
    EXPECT_EQ(v.kept, (SizeRowView{"Partição original:", 12 * GiB, 5 * GiB, 20 * GiB - 33 * MiB}));
    EXPECT_EQ(v.new_part, (SizeRowView{"Nova partição:", 8 * GiB, 33 * MiB, 15 * GiB}));
    // The two free letters plus the entry for none, which comes first.
    ASSERT_EQ(v.letters.size(), 3u);
    EXPECT_EQ(v.letters[0], (std::pair<std::optional<char>, std::string>{std::nullopt, "Nenhuma"}));
    EXPECT_EQ(v.letters[2], (std::pair<std::optional<char>, std::string>{'G', "G:"}));

    // Typing a new part below 33 MiB gives 33 MiB.
    set_new_part_size(d, size_entry_bytes(1.0, v.new_part.lower, v.new_part.upper));
    EXPECT_EQ(d.kept, 20 * GiB - 33 * MiB);
    // The part that stays never below the minimum, from either row.
    set_new_part_size(d, size_entry_bytes(1e12, v.new_part.lower, v.new_part.upper));
    // A huge typed value is held to the row's 15 GiB, which leaves exactly the 5 GiB minimum.
    EXPECT_EQ(d.kept, 5 * GiB);
    EXPECT_EQ(size_entry_bytes(0.0, v.kept.lower, v.kept.upper), 5 * GiB);

    const DialogOutcome outcome = split_click(d, inputs, true);
    const auto* op = queued<SplitPartition>(outcome);
    ASSERT_TRUE(op);
    // The operation carries the size that stays, not the size of the new part.
    EXPECT_EQ(*op, (SplitPartition{data_id, 5 * GiB, inputs.new_id, 3, 'F'}));
    EXPECT_TRUE(split_click(d, inputs, false).is_close());
    EXPECT_TRUE(split_click(d, inputs, std::nullopt).is_nothing());
}

TEST(SplitModel, SmallPartitionLimitsDoNotWrap) {
    // Smaller than the 33 MiB a new part needs and smaller than its own minimum, so both upper
    // limits would be negative and have to stop at 0.
    const SplitDialog d{data_id, 20 * MiB, 30 * MiB, 20 * MiB, 3, std::nullopt};
    const SplitView v = split_view(d, {});
    EXPECT_EQ(v.kept.upper, 0u);
    EXPECT_EQ(v.new_part.value, 0u);
    EXPECT_EQ(v.new_part.upper, 0u);
}

// ---------------------------------------------------------------- merge dialog

TEST(MergeModel, ChoicesAreWhatApplyAcceptsInDiskOrder) {
    const std::vector<Disk> planned = two_disks();
    const Disk& disk = planned[0];
    const Partition& free_area = disk.partitions.back();
    ASSERT_TRUE(is_free_area(free_area));

    // C: may absorb D: to its right; D: only the free area after it.
    const auto windows_choices = merge_target_choices(3, windows_id, planned);
    ASSERT_FALSE(windows_choices.empty());
    // Only the first choice is checked, as the test does not claim that it is the only one.
    EXPECT_EQ(windows_choices.front().first, data_id);
    EXPECT_EQ(windows_choices.front().second, "D: (" + format_size(20 * GiB) + ")");

    const auto data_choices = merge_target_choices(3, data_id, planned);
    ASSERT_EQ(data_choices.size(), 1u);
    EXPECT_EQ(data_choices[0].first, free_area.id);
    EXPECT_EQ(data_choices[0].second, "Não alocado (" + format_size(free_area.size) + ")");
    EXPECT_TRUE(accepts_merge_target(3, data_id, free_area.id, planned));
    // The partition lies to the left of the one that would absorb it, and that direction is not
    // accepted.
    EXPECT_FALSE(accepts_merge_target(3, data_id, windows_id, planned));
    EXPECT_EQ(planned, two_disks());  // the check works on a copy

    // Only NTFS keeps; an unknown disk offers nothing.
    EXPECT_TRUE(merge_target_choices(7, photos_id, planned).empty());
    EXPECT_TRUE(merge_target_choices(42, data_id, planned).empty());

    // The search keeps its place here between calls. The accepted free area is the last entry, so
    // the cursor then stands at the end of the list and the next call finds nothing.
    std::size_t cursor = 0;
    EXPECT_TRUE(next_merge_target_choice(3, data_id, planned, &cursor));
    EXPECT_EQ(cursor, disk.partitions.size());
    EXPECT_FALSE(next_merge_target_choice(3, data_id, planned, &cursor));
}

TEST(MergeModel, ViewAndOperation) {
    const std::vector<Disk> planned = two_disks();
    // The choices are computed once, when the dialog is made. The target to merge with is filled
    // in from them on the next line.
    MergeDialog d{merge_target_choices(3, data_id, planned), data_id, 0, 3};
    d.chosen = d.choices.at(0).first;
    const MergeView v = merge_view(d, planned);
    // The partition that stays is looked up in the planned layout each time, so the text is
    // missing once its id is gone, as the last check shows.
    EXPECT_EQ(v.target, "D: (" + format_size(20 * GiB) + ")");
    EXPECT_EQ(v.prompt, "Mesclar com:");
    EXPECT_EQ(v.warning,
              "Se a partição absorvida tiver arquivos, na execução real eles iriam para uma pasta no destino.");

    const DialogOutcome outcome = merge_click(d, true);
    const auto* op = queued<MergePartitions>(outcome);
    ASSERT_TRUE(op);
    // The partition that stays comes first and the absorbed one second; swapping them would ask
    // for the opposite merge.
    EXPECT_EQ(*op, (MergePartitions{data_id, d.chosen, 3}));
    EXPECT_TRUE(merge_click(d, false).is_close());

    d.partition = 999;
    EXPECT_FALSE(merge_view(d, planned).target);
}

}  // namespace
}  // namespace halvorine
