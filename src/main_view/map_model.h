// The disk map without a window: block widths that follow the entries' sizes
// with a readable minimum, the blocks' places on a card, and the two text
// lines of each block.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disks/model.h"
#include "main_view/view_rect.h"

namespace halvorine {

inline constexpr float map_card_height = 67.0f;
inline constexpr float map_card_spacing = 8.0f;
inline constexpr float map_block_area_left = 109.0f;  // from the card's left edge
inline constexpr float map_block_area_right = 2.0f;   // from the card's right edge
inline constexpr float map_min_block_width = 79.0f;

// One width per size, in order, summing to `available` (up to rounding).
// When the minimum cannot be kept for every block they share the width
// equally; otherwise too-narrow blocks are pinned at `minimum` and the rest
// share what is left in proportion to their sizes.
std::vector<float> block_widths(const std::vector<std::uint64_t>& sizes, float available, float minimum);

// The blocks of a card whose edges are `card` (logical points): block i runs
// from X_i to X_i + w_i − 1 (the last column is a gap) and from card top + 2
// to card top + 64.
struct MapBlock {
    ViewRect rect;
    float start = 0;  // X_i
    float width = 0;  // w_i
};
std::vector<MapBlock> map_blocks(const Disk& disk, ViewRect card);

// "(Não alocado)" for a free area; else the label (after "{letter}:" when it
// has a letter) and the file system (or "Outras") in parentheses.
std::string block_name_line(const Partition& entry);

// used × 100 ÷ size rounded down, without overflow for any 64-bit values;
// may exceed 100. None when the size is 0.
std::optional<std::uint64_t> used_percent(std::uint64_t used, std::uint64_t size);

// format_size_short of the size, with " (Usado: N%)" for a partition whose
// used bytes, size and file-system name are known.
std::string block_size_line(const Partition& entry);

// "Disco {number + 1}", the style name and format_size of the disk's size.
struct CardTexts {
    std::string name;
    std::string style;
    std::string size;
};
CardTexts card_texts(const Disk& disk);

}  // namespace halvorine
