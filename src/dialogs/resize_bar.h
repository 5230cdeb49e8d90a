// The draggable picture of a partition inside the room it may use, shared by
// the resize, split and create dialogs. The bar edits the offset and size it
// is handed; only drags snap to whole MiB, so a value typed elsewhere and a
// bound off a MiB boundary stay exact. The caller keeps
// lower <= offset and offset + size <= upper.
#pragma once

#include <cstdint>

namespace halvorine {

// Draws the bar (`content_width` points wide, 54 high) in the current row and applies
// this frame's drags. `can_move`: the start may change (left handle and
// middle active). `used` is drawn as a strip inside the block. Returns true
// when a drag changed the offset or the size this frame.
bool resize_bar(float content_width, std::uint64_t lower, std::uint64_t upper, std::uint64_t& offset, std::uint64_t& size,
                std::uint64_t minimum, bool can_move, std::uint64_t used);

}  // namespace halvorine
