/*
 * Turns a disk's partitions into the blocks and texts of its map card. map_blocks passes the
 * partition sizes through block_widths and lays the widths out from left to right; the text
 * functions work from a single partition or disk and share no state with the layout.
 */
#include "main_view/map_model.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "disks/names.h"

namespace halvorine {

std::vector<float> block_widths(const std::vector<std::uint64_t>& sizes, float available, float minimum) {
    const std::size_t n = sizes.size();
    if (n == 0) return {};
    // Past this line the available width exceeds all the minimums together, so the share left for
    // unpinned blocks stays positive.
    if (available <= minimum * float(n)) return std::vector<float>(n, available / float(n));

    std::vector<bool> pinned(n, false);
    std::vector<float> widths(n, 0.0f);
    // Each pass pins at least one more entry or ends, so n + 1 passes suffice.
    for (;;) {
        std::size_t p = 0;
        double unpinned_total = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            if (pinned[i]) {
                ++p;
            } else {
                unpinned_total += double(sizes[i]);
            }
        }
        // Pinning one block takes width from the others and can push them under the minimum too,
        // hence the repeated passes. Sizes 1, 27 and 72 in 300 with minimum 79 start as 3, 81 and
        // 216; pinning the first leaves 221, the second drops to about 60 and is pinned, and the
        // third ends at 142.
        const float share = available - float(p) * minimum;
        // Avoids dividing by zero when the unpinned sizes are all 0; those blocks come out at
        // width 0 and are pinned in this pass.
        const double total = std::max(unpinned_total, 1.0);
        for (std::size_t i = 0; i < n; ++i)
            widths[i] = pinned[i] ? minimum : float(double(sizes[i]) / total) * share;

        bool pinned_any = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (!pinned[i] && widths[i] < minimum) {
                pinned[i] = true;
                pinned_any = true;
            }
        }
        if (!pinned_any) return widths;
    }
}

std::vector<MapBlock> map_blocks(const Disk& disk, ViewRect card) {
    const float area_left = card.x0 + map_block_area_left;
    const float area_width = card.x1 - map_block_area_right - area_left;
    const std::vector<float> widths = block_widths(partition_sizes(disk.partitions), area_width, map_min_block_width);
    std::vector<MapBlock> blocks;
    blocks.reserve(widths.size());
    float x = area_left;
    for (const float w : widths) {
        blocks.push_back({{x, card.y0 + 2.0f, x + w - 1.0f, card.y0 + 64.0f}, x, w});
        // Advances by the full width, not the drawn one, so the one-point gaps do not add up and
        // shift later blocks.
        x += w;
    }
    return blocks;
}

std::string block_name_line(const Partition& e) {
    if (is_free_area(e)) return "(Não alocado)";
    std::string name;
    // Letter C, label Dados and NTFS give "C:Dados(NTFS)"; with none of the three the line is
    // "(Outras)".
    if (e.letter) {
        name += *e.letter;
        name += ':';
    }
    name += e.label;
    name += '(';
    name += e.file_system.empty() ? std::string_view("Outras") : std::string_view(e.file_system);
    name += ')';
    return name;
}

std::optional<std::uint64_t> used_percent(std::uint64_t used, std::uint64_t size) {
    if (size == 0) return std::nullopt;
    // used × 100 needs up to 71 bits; a quotient beyond 64 bits (a tiny size
    // with a huge use) saturates rather than wrapping to a small number.
    const unsigned __int128 percent = static_cast<unsigned __int128>(used) * 100u / size;
    constexpr auto largest = std::numeric_limits<std::uint64_t>::max();
    return percent > largest ? largest : static_cast<std::uint64_t>(percent);
}

std::string block_size_line(const Partition& e) {
    std::string line = format_size_short(e.size);
    if (!is_free_area(e) && e.used && !e.file_system.empty()) {
        // A size of 0 has no percentage, so the line then holds the size alone.
        if (const auto percent = used_percent(*e.used, e.size))
            line += " (Usado: " + std::to_string(*percent) + "%)";
    }
    return line;
}

CardTexts card_texts(const Disk& disk) {
    // Widening before the addition keeps the largest 32-bit number from wrapping to 0.
    return {"Disco " + std::to_string(std::uint64_t{disk.number} + 1), style_name(disk.style), format_size(disk.size)};
}

}  // namespace halvorine
