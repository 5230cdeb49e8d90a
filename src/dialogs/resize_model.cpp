/*
 * Turns a dialog's stored byte values and the planned disk list into rows, bar geometry and queued
 * operations. Byte positions become pixels in bar_layout; a pointer comes back as bytes through
 * bar_value_at, and a drag function then snaps it to whole MiB and clamps it. The views hold no
 * state of their own: each is rebuilt from the dialog, so an edit made by a setter shows up in the
 * next view. Button clicks end in ok_or_cancel, which yields an empty outcome, a Close or a Queue.
 */
#include "dialogs/resize_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "disks/names.h"
#include "ops/apply.h"
#include "ops/rules.h"

namespace halvorine {

namespace {

constexpr std::uint64_t max_u64 = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t half_mib = MiB / 2;
// Clears the bits below one MiB, which rounds down only because MiB is a power of two.
constexpr std::uint64_t mib_mask = ~(MiB - 1);
// 2^64 as a double: every double at or above it is out of range.
constexpr double two_to_64 = 18446744073709551616.0;

std::uint64_t sub_or_zero(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }
// Compares against the space left above `a`, since testing `a + b` itself would come after the
// wrap.
std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) { return b > max_u64 - a ? max_u64 : a + b; }

// Both ends are handled before the cast, because converting a double that does not fit the integer
// type is undefined behaviour.
std::uint64_t to_bytes(double value) {
    if (!(value > 0.0)) return 0;  // also NaN
    if (value >= two_to_64) return max_u64;
    return static_cast<std::uint64_t>(value);
}

// The pointer reaches into `disks`, so it holds only while that vector is alive and unchanged.
const Disk* find_disk(const std::vector<Disk>& disks, std::uint32_t number) {
    const auto found = std::find_if(disks.begin(), disks.end(), [&](const Disk& d) { return d.number == number; });
    return found == disks.end() ? nullptr : &*found;
}

const Partition* find_entry(const std::vector<Disk>& disks, std::uint32_t disk, std::uint64_t id) {
    const Disk* d = find_disk(disks, disk);
    return d ? partition_with_id(*d, id) : nullptr;
}

std::string name_with_size(const Partition& entry) {
    return partition_short_name(entry) + " (" + format_size(entry.size) + ")";
}

// Cancel is tested before `ok_enabled`, so it closes the dialog even when OK is disabled. OK while
// disabled gives the same empty outcome as no click. Callers build `operation` on every call; it
// is used only in the last case.
DialogOutcome ok_or_cancel(std::optional<bool> ok, bool ok_enabled, Operation operation) {
    if (!ok) return {};
    if (!*ok) return DialogOutcome::Close{};
    if (!ok_enabled) return {};
    return DialogOutcome::Queue{std::move(operation)};
}

}  // namespace

// ---------------------------------------------------------------- bytes

std::uint64_t nearest_mib(std::uint64_t bytes) {
    // Adding half a MiB would wrap here, so the value is rounded down instead.
    if (bytes > max_u64 - half_mib) return bytes & mib_mask;
    // 1.5 MiB becomes 2 MiB before masking and stays 2; 1.4 MiB becomes 1.9 and is cut to 1.
    return (bytes + half_mib) & mib_mask;
}

// The same rule as the layout rules' minimum, so a dialog never offers a size
// the rules would refuse.
std::uint64_t shrink_limit(const Partition& partition) { return minimum_partition_size(partition); }

// ---------------------------------------------------------------- the bar

BarLayout bar_layout(std::uint64_t lower, std::uint64_t upper, std::uint64_t offset, std::uint64_t size,
                     std::uint64_t used, bool can_move, float x0, float y0, float width, float scale) {
    BarLayout l;
    // At least 1, because the positions below divide by it.
    l.range = std::max<std::uint64_t>(sub_or_zero(upper, lower), 1);
    const double range = static_cast<double>(l.range);
    // Subtracts as doubles, so a value below `lower` lands left of the bar instead of wrapping.
    // With a room of 0 to 100 MiB and a width of 200, 25 MiB lies at x0 + 50.
    const auto x_of = [&](std::uint64_t v) {
        return x0 + static_cast<float>((static_cast<double>(v) - static_cast<double>(lower)) / range * width);
    };
    l.bar = {x0, y0, x0 + width, y0 + bar_height * scale};
    l.block = {x_of(offset), y0 + 3 * scale, x_of(add_saturating(offset, size)), l.bar.y1 - 3 * scale};

    // The strip sits one point inside the block on both sides, hence the 2 points taken off. With
    // 25 MiB used of a 100 MiB range, width 400 and scale 1, it is 100 - 2 = 98 pixels wide; a
    // tiny used count stops at 0 rather than going negative.
    const float used_width =
        std::max(0.0f, static_cast<float>(static_cast<double>(std::min(used, size)) / range * width) - 2 * scale);
    l.used_strip = {l.block.x0 + scale, l.block.y0 + scale, l.block.x0 + scale + used_width,
                    l.block.y0 + 11 * scale};

    // Starts 7 points inside the block while the handle areas reach 6, so a press cannot fall in
    // both the middle and a handle. A block of 14 points or less leaves no middle: at 10 points
    // wide the ends would be 7 and 3, and the max makes both 7.
    const float middle_x0 = l.block.x0 + 7 * scale;
    const float middle_x1 = std::max(middle_x0, l.block.x1 - 7 * scale);
    l.middle = {middle_x0, l.block.y0, middle_x1, l.block.y1};
    l.middle_active = can_move && middle_x1 > middle_x0;
    l.left_handle_active = can_move;

    const float mid_y = (l.bar.y0 + l.bar.y1) * 0.5f;
    // The area that senses presses is 12 points wide and as high as the bar; the drawn mark is 6
    // by 30 points, centred in it.
    const auto area = [&](float edge) { return BarRect{edge - 6 * scale, l.bar.y0, edge + 6 * scale, l.bar.y1}; };
    const auto mark = [&](float edge) {
        return BarRect{edge - 3 * scale, mid_y - 15 * scale, edge + 3 * scale, mid_y + 15 * scale};
    };
    l.left_handle_area = area(l.block.x0);
    l.right_handle_area = area(l.block.x1);
    l.left_handle_mark = mark(l.block.x0);
    l.right_handle_mark = mark(l.block.x1);
    return l;
}

// The result is not held to [lower, upper]; a pointer beside the bar gives a value outside the
// room, and the drag functions clamp it.
std::uint64_t bar_value_at(std::uint64_t lower, std::uint64_t upper, float x0, float width, float pointer_x) {
    const double range = static_cast<double>(std::max<std::uint64_t>(sub_or_zero(upper, lower), 1));
    const double w = width > 0.0f ? width : 1.0;
    return to_bytes(static_cast<double>(lower) + (pointer_x - x0) / w * range);
}

// Each difference is capped at the largest signed value, so the cast fits and the result can be
// negated again in drag_bar_middle.
std::int64_t bar_grab_distance(std::uint64_t press_value, std::uint64_t offset) {
    constexpr std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (press_value >= offset) return static_cast<std::int64_t>(std::min(press_value - offset, limit));
    return -static_cast<std::int64_t>(std::min(offset - press_value, limit));
}

// A block at 10 MiB pressed at 30 MiB has a grab distance of 20 MiB; with the pointer at 45.3 MiB
// the start is 25.3, snapped to 25.
BarExtent drag_bar_middle(std::uint64_t lower, std::uint64_t upper, BarExtent extent, std::uint64_t pointer,
                          std::int64_t grab_distance) {
    std::uint64_t start = 0;
    if (grab_distance >= 0)
        start = sub_or_zero(pointer, static_cast<std::uint64_t>(grab_distance));
    else
        start = add_saturating(pointer, static_cast<std::uint64_t>(-grab_distance));
    // A block wider than the room (never built by the dialogs) stays at `lower`.
    const std::uint64_t highest = std::max(lower, sub_or_zero(upper, extent.size));
    // Snapping comes before clamping. With `lower` at 1.3 MiB, a start near it snaps to 1 MiB and
    // is clamped back to exactly 1.3; the other order could leave the room.
    extent.offset = std::clamp(nearest_mib(start), lower, highest);
    return extent;
}

BarExtent drag_bar_left(std::uint64_t lower, std::uint64_t /*upper*/, BarExtent extent, std::uint64_t minimum,
                        std::uint64_t pointer) {
    const std::uint64_t end = add_saturating(extent.offset, extent.size);
    // The last start that still leaves `minimum` before the fixed end. For a block from 10 to 50
    // MiB with a minimum of 30, a pointer at 35 stops at 20. The max keeps the clamp's bounds in
    // order, which std::clamp requires; if the room is too small, the start stays at `lower`.
    const std::uint64_t highest = std::max(lower, sub_or_zero(end, minimum));
    const std::uint64_t start = std::clamp(nearest_mib(pointer), lower, highest);
    if (start > end) return extent;  // a start left of `lower`: nothing sensible to drag
    return {start, end - start};
}

BarExtent drag_bar_right(std::uint64_t /*lower*/, std::uint64_t upper, BarExtent extent, std::uint64_t minimum,
                         std::uint64_t pointer) {
    // Capped at `upper` so the clamp's bounds stay in order; when the room cannot hold `minimum`,
    // the end goes to `upper`.
    const std::uint64_t least_end = std::min(add_saturating(extent.offset, minimum), upper);
    const std::uint64_t end = std::clamp(nearest_mib(pointer), least_end, upper);
    if (end < extent.offset) return extent;  // a start past `upper`: nothing sensible to drag
    return {extent.offset, end - extent.offset};
}

// ---------------------------------------------------------------- resize

ResizeView resize_view(const ResizeDialog& d, const std::vector<Disk>& planned) {
    ResizeView v;
    const Partition* p = find_entry(planned, d.disk, d.partition);
    v.hint = "Arraste as alças ou o meio da barra, ou digite os valores.";
    v.bar_used = p && p->used ? *p->used : d.size;
    // The start is fixed for the size and after rows, so both share out this room.
    const std::uint64_t room_after_start = sub_or_zero(d.upper, d.offset);
    // Moving the start keeps the size, so the most that can lie before the block is the whole room
    // less the size.
    if (d.can_move)
        v.before = SizeRowView{"Não alocado antes:", sub_or_zero(d.offset, d.lower), 0,
                               sub_or_zero(sub_or_zero(d.upper, d.lower), d.size)};
    else
        v.unmovable_hint = "O início desta partição não pode ser movido porque o Windows a está usando.";
    // The lower limit is cut to the room so that it never exceeds the upper one.
    v.size = {"Tamanho da partição:", d.size, std::min(d.minimum, room_after_start), room_after_start};
    // With 100 MiB after the start, a size of 60 and a minimum of 40, this row shows 40 and allows
    // up to 60.
    v.after = {"Não alocado depois:", sub_or_zero(room_after_start, d.size), 0,
               sub_or_zero(room_after_start, v.size.lower)};
    const std::uint64_t largest = d.can_move ? sub_or_zero(d.upper, d.lower) : room_after_start;
    v.limits_hint = "Tamanho mínimo: " + format_size(d.minimum) + "   •   máximo: " + format_size(largest);
    // Compared with the planned entry, so dragging back to where the partition lies disables OK
    // again.
    v.ok_enabled = p != nullptr && (d.offset != p->offset || d.size != p->size);
    return v;
}

// Changes only the offset; the space after the block takes up the difference.
void set_unallocated_before(ResizeDialog& d, std::uint64_t bytes) { d.offset = add_saturating(d.lower, bytes); }

// Changes only the size; the start stays where it is.
void set_unallocated_after(ResizeDialog& d, std::uint64_t bytes) {
    d.size = sub_or_zero(sub_or_zero(d.upper, d.offset), bytes);
}

DialogOutcome resize_click(const ResizeDialog& d, const std::vector<Disk>& planned, std::optional<bool> ok) {
    const bool enabled = ok && *ok && resize_view(d, planned).ok_enabled;
    return ok_or_cancel(ok, enabled, ResizeMove{d.partition, d.offset, d.size, d.disk});
}

// ---------------------------------------------------------------- split

SplitView split_view(const SplitDialog& d, const NewPartitionInputs& inputs) {
    SplitView v;
    // Only `kept` is stored; the new part is the rest. For 100 MiB with a minimum of 40, kept
    // ranges from 40 to 67 and the new part from 33 to 60, so the limits of one row mirror the
    // other's.
    v.kept = {"Partição original:", d.kept, d.minimum, sub_or_zero(d.partition_size, split_new_part_least)};
    v.new_part = {"Nova partição:", sub_or_zero(d.partition_size, d.kept), split_new_part_least,
                  sub_or_zero(d.partition_size, d.minimum)};
    v.letters.emplace_back(std::nullopt, "Nenhuma");
    // The braces build a two-character string such as "C:"; parentheses would select the
    // count-and-character constructor.
    for (char letter : inputs.letters) v.letters.emplace_back(letter, std::string{letter, ':'});
    return v;
}

void set_new_part_size(SplitDialog& d, std::uint64_t bytes) { d.kept = sub_or_zero(d.partition_size, bytes); }

DialogOutcome split_click(const SplitDialog& d, const NewPartitionInputs& inputs, std::optional<bool> ok) {
    return ok_or_cancel(ok, true, SplitPartition{d.partition, d.kept, inputs.new_id, d.disk, d.letter});
}

// ---------------------------------------------------------------- merge

bool accepts_merge_target(std::uint32_t disk, std::uint64_t kept_id, std::uint64_t candidate_id,
                          const std::vector<Disk>& planned) {
    // apply_operation edits the list it is given, so each check works on its own full copy.
    std::vector<Disk> copy = planned;
    return !apply_operation(MergePartitions{kept_id, candidate_id, disk}, copy);
}

std::string merge_choice_text(const Partition& entry) { return name_with_size(entry); }

std::optional<std::pair<std::uint64_t, std::string>> next_merge_target_choice(std::uint32_t disk,
                                                                               std::uint64_t kept_id,
                                                                               const std::vector<Disk>& planned,
                                                                               std::size_t* cursor) {
    const Disk* d = find_disk(planned, disk);
    if (!d) return std::nullopt;
    while (*cursor < d->partitions.size()) {
        // The cursor moves on before the check, so a refused entry is not tried again by the next
        // call.
        const Partition& entry = d->partitions[(*cursor)++];
        if (accepts_merge_target(disk, kept_id, entry.id, planned))
            return std::pair{entry.id, merge_choice_text(entry)};
    }
    return std::nullopt;
}

std::vector<std::pair<std::uint64_t, std::string>> merge_target_choices(std::uint32_t disk, std::uint64_t kept_id,
                                                                        const std::vector<Disk>& planned) {
    std::vector<std::pair<std::uint64_t, std::string>> choices;
    std::size_t cursor = 0;
    while (auto choice = next_merge_target_choice(disk, kept_id, planned, &cursor))
        choices.push_back(std::move(*choice));
    return choices;
}

MergeView merge_view(const MergeDialog& d, const std::vector<Disk>& planned) {
    MergeView v;
    if (const Partition* p = find_entry(planned, d.disk, d.partition)) v.target = name_with_size(*p);
    v.prompt = "Mesclar com:";
    v.warning = "Se a partição absorvida tiver arquivos, na execução real eles iriam para uma pasta no destino.";
    return v;
}

DialogOutcome merge_click(const MergeDialog& d, std::optional<bool> ok) {
    return ok_or_cancel(ok, true, MergePartitions{d.partition, d.chosen, d.disk});
}

}  // namespace halvorine
