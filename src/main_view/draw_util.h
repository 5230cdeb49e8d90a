// The thin layer between the view models (logical points) and ImGui (screen
// pixels): placing points, writing anchored texts, and click areas with
// stable ids. Texts are always drawn as given, never read as a format.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <string_view>

#include "main_view/frame_model.h"
#include "main_view/view_rect.h"
#include "theme/palette.h"
#include "theme/theme.h"

namespace halvorine {

// Logical points relative to `origin` → screen pixels.
struct PixelMap {
    ImVec2 origin;
    float scale = 1.0f;

    ImVec2 at(float x, float y) const { return ImVec2(origin.x + x * scale, origin.y + y * scale); }
    ImVec2 at(ViewPoint p) const { return at(p.x, p.y); }
    ImVec2 min(const ViewRect& r) const { return at(r.x0, r.y0); }
    ImVec2 max(const ViewRect& r) const { return at(r.x1, r.y1); }
    float len(float points) const { return points * scale; }
};

enum class TextAnchor : std::uint8_t { Left, Centre, Right };

// The font to draw with and its pixel size, falling back to the current font
// when the theme's fonts are not installed (headless tests).
struct DrawFont {
    ImFont* font;
    float size;
};
DrawFont draw_font(const FontChoice& choice);

float text_width(const FontChoice& choice, std::string_view text);  // pixels

// Writes `text` with its left edge, centre or right edge at anchor.x and
// vertically centred on anchor.y. `clip` (pixels) cuts glyphs at its edges.
void draw_text(ImDrawList* draw, const FontChoice& choice, ImVec2 anchor, TextAnchor horizontal, Rgb colour,
               std::string_view text, const ImVec4* clip = nullptr);

// An invisible click area on a screen rectangle, under the id `id` of the
// current id stack. Returns whether it was clicked with the primary button;
// ImGui's item queries (hover, secondary click, context menu) then refer to
// it. A rectangle of no area is given one pixel so the item still exists.
bool click_area(const char* id, ImVec2 min, ImVec2 max);
// The same, where the keyboard's arrows find the area only on its part from
// `keys_min` to `keys_max`: the part that no other item lies over.
bool click_area(const char* id, ImVec2 min, ImVec2 max, ImVec2 keys_min, ImVec2 keys_max);

// ImGui's keyboard-focus frame for the last item, drawn inside it, for items
// that have no look of their own when focused (a map card, a group header).
// Shown only once a key has moved the focus, as ImGui does for its widgets.
void mark_keyboard_focus();

// Pushes all 64 bits of an id: partition and free-area ids share their low
// bits, so a truncated id would merge their widgets.
void push_id_u64(std::uint64_t value);

inline ImU32 colour(Rgb c, std::uint8_t alpha = 255) { return im_col(c, alpha); }

}  // namespace halvorine
