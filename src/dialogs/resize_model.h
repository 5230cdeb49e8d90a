// What the resize bar and the resize, split and merge dialogs compute, as
// plain values: the bar's geometry, what a drag does to the offset and size,
// what each dialog shows and the operation its "OK" builds, and the merge
// choices. Pure: nothing here draws, reads the application state or edits
// a disk list it is given. Byte arithmetic saturates instead of wrapping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/dialog.h"
#include "dialogs/inputs.h"
#include "disks/model.h"
#include "ops/operation.h"

namespace halvorine {

// ---------------------------------------------------------------- bytes

// The nearest whole MiB (half a MiB rounds up); the largest MiB multiple for
// values so close to 2^64 that rounding up would wrap.
std::uint64_t nearest_mib(std::uint64_t bytes);

// The smallest size a partition may shrink to: its used bytes plus 8 MiB,
// never above its size, for NTFS, Ext4 and FAT32 with a known used count;
// otherwise its size.
std::uint64_t shrink_limit(const Partition& partition);

// ---------------------------------------------------------------- the bar

inline constexpr float bar_height = 54.0f;

struct BarRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const BarRect&) const = default;
    float width() const { return x1 - x0; }
};

// Where everything of the bar lies for a bar at (x0, y0) that is `width` wide
// (screen pixels); `scale` turns the bar's logical points into pixels.
struct BarLayout {
    std::uint64_t range = 1;  // bytes across the bar, never 0
    BarRect bar;
    BarRect block;               // the partition
    BarRect used_strip;          // width 0 when nothing is used
    BarRect middle;              // the part that moves the block; width 0 when there is none
    BarRect left_handle_area;    // senses presses, only when the start may move
    BarRect right_handle_area;
    BarRect left_handle_mark;    // drawn, only when the start may move
    BarRect right_handle_mark;
    bool middle_active = false;
    bool left_handle_active = false;
};
BarLayout bar_layout(std::uint64_t lower, std::uint64_t upper, std::uint64_t offset, std::uint64_t size,
                     std::uint64_t used, bool can_move, float x0, float y0, float width, float scale);

// The byte value under a pointer at `pointer_x`, not rounded: below 0 counts
// as 0, beyond 2^64 as the largest value.
std::uint64_t bar_value_at(std::uint64_t lower, std::uint64_t upper, float x0, float width, float pointer_x);

// A drag of the middle keeps where the block was grabbed: the pointer's
// value at the press less the offset (negative when the press lay just
// before the start).
std::int64_t bar_grab_distance(std::uint64_t press_value, std::uint64_t offset);

struct BarExtent {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    bool operator==(const BarExtent&) const = default;
};

// What a drag does this frame, from the pointer's unrounded value. The
// middle moves the block in whole MiB and keeps its size; the left handle
// moves the start and keeps the end; the right handle moves the end. Each
// stays inside [lower, upper] and keeps at least `minimum` where the room
// allows, and a bound off a MiB boundary is still reached exactly.
BarExtent drag_bar_middle(std::uint64_t lower, std::uint64_t upper, BarExtent extent, std::uint64_t pointer,
                          std::int64_t grab_distance);
BarExtent drag_bar_left(std::uint64_t lower, std::uint64_t upper, BarExtent extent, std::uint64_t minimum,
                        std::uint64_t pointer);
BarExtent drag_bar_right(std::uint64_t lower, std::uint64_t upper, BarExtent extent, std::uint64_t minimum,
                         std::uint64_t pointer);

// ---------------------------------------------------------------- size rows

// One size row: what it shows and the limits of what may be entered.
struct SizeRowView {
    std::string caption;
    std::uint64_t value = 0;
    std::uint64_t lower = 0;
    std::uint64_t upper = 0;
    bool operator==(const SizeRowView&) const = default;
};

// ---------------------------------------------------------------- resize

struct ResizeView {
    std::string hint;
    std::uint64_t bar_used = 0;  // the partition's used bytes, else the whole block
    std::optional<SizeRowView> before;          // only when the start may move
    std::optional<std::string> unmovable_hint;  // in its place otherwise
    SizeRowView size;
    SizeRowView after;
    std::string limits_hint;
    bool ok_enabled = false;
};
ResizeView resize_view(const ResizeDialog& dialog, const std::vector<Disk>& planned);
// The rows' edits, with a value inside the row's limits.
void set_unallocated_before(ResizeDialog& dialog, std::uint64_t bytes);
void set_unallocated_after(ResizeDialog& dialog, std::uint64_t bytes);
// `ok`: true for "OK", false for "Cancelar", none when neither was clicked.
DialogOutcome resize_click(const ResizeDialog& dialog, const std::vector<Disk>& planned, std::optional<bool> ok);

// ---------------------------------------------------------------- split

inline constexpr std::uint64_t split_new_part_least = 33 * MiB;

struct SplitView {
    SizeRowView kept;
    SizeRowView new_part;
    // The letter row's entries: no letter first, then the assignable ones.
    std::vector<std::pair<std::optional<char>, std::string>> letters;
};
SplitView split_view(const SplitDialog& dialog, const NewPartitionInputs& inputs);
void set_new_part_size(SplitDialog& dialog, std::uint64_t bytes);
DialogOutcome split_click(const SplitDialog& dialog, const NewPartitionInputs& inputs, std::optional<bool> ok);

// ---------------------------------------------------------------- merge

// Whether merging the entry `candidate_id` into the partition `kept_id` of
// disk `disk` passes apply_operation on a copy of `planned`; the copy is
// discarded.
bool accepts_merge_target(std::uint32_t disk, std::uint64_t kept_id, std::uint64_t candidate_id,
                          const std::vector<Disk>& planned);
// "{short name} ({size})" of a merge choice; "Não alocado" for a free area.
std::string merge_choice_text(const Partition& entry);
// Walks the entries of disk `disk` in list order from `*cursor`, and returns
// the next one that accepts_merge_target accepts as (id, text), leaving
// `*cursor` just past it; none when the list is exhausted.
std::optional<std::pair<std::uint64_t, std::string>> next_merge_target_choice(std::uint32_t disk,
                                                                               std::uint64_t kept_id,
                                                                               const std::vector<Disk>& planned,
                                                                               std::size_t* cursor);
// Every choice, in disk order (empty when the disk is not planned).
std::vector<std::pair<std::uint64_t, std::string>> merge_target_choices(std::uint32_t disk, std::uint64_t kept_id,
                                                                        const std::vector<Disk>& planned);

struct MergeView {
    std::optional<std::string> target;  // none when the kept partition is gone
    std::string prompt;
    std::string warning;
};
MergeView merge_view(const MergeDialog& dialog, const std::vector<Disk>& planned);
DialogOutcome merge_click(const MergeDialog& dialog, std::optional<bool> ok);

}  // namespace halvorine
