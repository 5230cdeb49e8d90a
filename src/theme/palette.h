// The colours the painters and views share. Plain RGB values with no ImGui
// dependency, so pure code (and its tests) can name a colour without a GUI
// context; `to_im_col32` packs one the way ImGui's IM_COL32 does.
#pragma once

#include <cstdint>

namespace halvorine {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// Same byte order as IM_COL32 (red in the low byte); the result is an ImU32.
constexpr std::uint32_t to_im_col32(Rgb c, std::uint8_t alpha = 255) {
    return std::uint32_t(c.r) | (std::uint32_t(c.g) << 8) | (std::uint32_t(c.b) << 16) |
           (std::uint32_t(alpha) << 24);
}

namespace palette {

inline constexpr Rgb text{26, 26, 26};               // labels, cells, group titles, painted texts
inline constexpr Rgb secondary_text{102, 102, 102};  // hints, subtitles, property keys
inline constexpr Rgb disabled_text{138, 138, 138};   // disabled toggles, unusable frame items
inline constexpr Rgb accent_blue{18, 122, 202};      // headings, selected toggles, progress, charts
inline constexpr Rgb hover_blue{30, 139, 221};       // hovered selected toggle
inline constexpr Rgb title_bar_blue{0, 112, 193};    // main title bar and dialog title rows
inline constexpr Rgb selection_fill{204, 232, 255};  // selected rows and blocks, text selection
inline constexpr Rgb hover_fill{232, 245, 255};      // hovered rows, blocks and buttons
inline constexpr Rgb selected_outline{74, 168, 232}; // hovered frames, selected map block outline
inline constexpr Rgb grid_grey{211, 211, 211};       // table grid and idle outlines
inline constexpr Rgb light_band{240, 240, 240};      // status bar and other light bars
inline constexpr Rgb free_area_grey{205, 205, 205};  // unallocated space in bars and maps
inline constexpr Rgb used_space_blue{62, 153, 210};  // used share of a partition
inline constexpr Rgb warning_amber{154, 91, 0};      // warnings, the demonstration note
inline constexpr Rgb error_red{192, 40, 40};         // refusals, failures, error marks
inline constexpr Rgb success_green{63, 169, 91};     // successful ends of jobs
inline constexpr Rgb logo_teal{17, 163, 127};        // the logo and the window icon
inline constexpr Rgb white{255, 255, 255};           // backgrounds, text on blue

// Widget colours of the style that are not palette roles of their own.
inline constexpr Rgb widget_stroke{191, 191, 191};   // frame of widgets at rest
inline constexpr Rgb widget_fill{228, 228, 228};     // fill of widgets at rest
inline constexpr Rgb button_fill{242, 242, 242};     // button background at rest
inline constexpr Rgb scroll_handle{176, 176, 176};   // scroll handle while its area is hovered
inline constexpr Rgb scroll_handle_active{125, 125, 125};  // while the bar is hovered or dragged

}  // namespace palette
}  // namespace halvorine
