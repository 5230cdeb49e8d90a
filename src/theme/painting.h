// Everything the program shows as a picture is painted in code: the window
// icon (pixel by pixel), the logo, the action, toolbar and disk pictograms,
// and the program's own toggle button.
//
// Each painter is split in two: a pure function that returns the shapes to
// draw (in logical points, relative to the painter's origin) and a thin
// `paint_*` that hands them to an ImDrawList. Painters keep no state and run
// on the interface thread. Points handed to `paint_*` are screen pixels;
// offsets and widths are multiplied by ui_scale().
#pragma once

#include <imgui.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "theme/palette.h"
#include "theme/theme.h"

namespace halvorine {

// ---------------------------------------------------------------- shapes

enum class ShapeKind {
    OpenLine,       // points in order, not closed, stroked with `width`
    Segment,        // points[0]–points[1], stroked with `width`
    OutlineRect,    // corners points[0], points[1]; stroke centred on the edge; `radius` rounds
    FilledRect,     // corners points[0], points[1]; `radius` rounds
    FilledCircle,   // centre points[0], `radius`
    CircleOutline,  // centre points[0], `radius`, stroked with `width`
    FilledPolygon,  // convex, closed, no stroke
};

struct Shape {
    ShapeKind kind = ShapeKind::Segment;
    std::vector<ImVec2> points;
    float radius = 0.0f;
    float width = 0.0f;
    Rgb colour;
};

using Shapes = std::vector<Shape>;

// Draws shapes at origin + point × scale (widths and radii scaled too).
void draw_shapes(ImDrawList* draw, const Shapes& shapes, ImVec2 origin, float scale);

// ---------------------------------------------------------------- window icon

inline constexpr int window_icon_side = 64;

// 64 × 64 RGBA, rows from the top, 16,384 bytes; a GLFWimage can point at it.
struct IconPixels {
    int width = window_icon_side;
    int height = window_icon_side;
    std::vector<std::uint8_t> rgba;
};

// A white tree on a teal rounded square, transparent outside the rounding.
IconPixels window_icon();

// ---------------------------------------------------------------- logo

// Corner radius of the logo's square: 0.22 × width, clamped to 0…255 and cut
// to a whole number. Stroke width: max(0.075 × width, 1.2).
float logo_corner_radius(float width);
float logo_stroke_width(float width);
// The logo for a rectangle `width` × `height` points, relative to its
// top-left corner: the whole rectangle is filled, the tree is laid out on
// the width alone.
Shapes logo_shapes(float width, float height);
// The logo scaled to the rectangle's width (min is the top-left corner).
void paint_logo(ImDrawList* draw, ImVec2 min, ImVec2 max);

// ---------------------------------------------------------------- pictograms

inline constexpr int pictogram_count = 22;      // kinds 0…21, the ActionEntry numbers
inline constexpr int nav_pictogram_count = 6;   // kinds 0…5, the toolbar entries

// One line pictogram (about 14 × 14) around (0, 0); empty for an unknown kind.
Shapes pictogram_shapes(int kind, Rgb colour);
void paint_pictogram(ImDrawList* draw, ImVec2 centre, int kind, Rgb colour);

// One toolbar pictogram (about 27 × 27) around (0, 0): white, with cut-outs in
// `under`, the colour it sits on. Empty for an unknown kind.
Shapes nav_pictogram_shapes(int kind, Rgb under);
void paint_nav_pictogram(ImDrawList* draw, ImVec2 centre, int kind, Rgb under);

// The disk slab (three faces) `size` points wide around (0, 0).
Shapes disk_pictogram_shapes(float size, bool selected);
void paint_disk_pictogram(ImDrawList* draw, ImVec2 centre, float size, bool selected);

// The 21 points of the badge's circular arrow around `centre`:
// centre + 6·(cos θ, sin θ), θ = 0.6 + 5·i/20.
std::array<ImVec2, 21> arc_points(ImVec2 centre);
// The refresh arc: for i in first…last, centre + 6·s·(cos t, sin t) with
// t = π·(1.05 + 0.75·i/12). Empty when last < first.
std::vector<ImVec2> arc_points_scaled(ImVec2 centre, float scale, int first, int last);

// ---------------------------------------------------------------- toggle button

inline constexpr float toggle_button_height = 28.0f;

// 7.2 per Unicode character of the text + 28, at least 90 (logical points).
float toggle_button_width(std::string_view text);

struct ToggleLook {
    Rgb fill;
    Rgb outline;  // 1 point, inside the rectangle
    Rgb text;
    bool hand_cursor = false;
};

// Colours by state; hovering counts only when enabled.
ToggleLook toggle_look(bool selected, bool enabled, bool hovered);

struct ToggleResponse {
    ImVec2 min, max;       // screen rectangle
    bool hovered = false;  // also true for a disabled button under the pointer
    bool clicked = false;  // the caller decides what a click on a disabled button means
};

// Allocates a toggle_button_width × 28 rectangle at the cursor (the text is
// its ImGui id: PushID around buttons that share a text), paints it and
// returns the response.
ToggleResponse toggle_button(std::string_view text, bool selected, bool enabled);
// Paints a toggle button into a rectangle the caller allocated; the text is
// centred in the proportional family at 13.404.
void paint_toggle_button(ImDrawList* draw, const ToggleResponse& response, std::string_view text,
                         bool selected, bool enabled);

// Draws `text` (never read as a format) in `choice`'s face with its left
// edge at `at.x` and its middle at `at.y`, on whole pixels.
void text_left_centre(ImDrawList* draw, const FontChoice& choice, ImVec2 at, Rgb colour, std::string_view text);

// ---------------------------------------------------------------- scroll areas

// The bar takes its own strip beside the content: `scroll_bar_margin` between
// content and bar, the bar itself on the outer edge (logical points).
inline constexpr float scroll_bar_width = 6.0f;
inline constexpr float scroll_bar_margin = 4.0f;

struct ScrollBarOpacity {
    float background = 0.0f;
    float handle = 0.0f;
    friend constexpr bool operator==(const ScrollBarOpacity&, const ScrollBarOpacity&) = default;
};

// Invisible at rest, faint while the pointer is over the area, strong while
// the bar itself is hovered or dragged.
ScrollBarOpacity scroll_bar_opacity(bool area_hovered, bool bar_hovered, bool dragged);

struct ScrollBars {
    bool x = false, y = false;
    friend constexpr bool operator==(const ScrollBars&, const ScrollBars&) = default;
};

// Which bars an area of `size` needs for `content` (both in pixels); `strip`
// is what one bar takes from the other axis. Horizontal only when allowed.
ScrollBars scroll_bars_needed(ImVec2 size, ImVec2 content, float strip, bool horizontal);

// Start and length of the handle along a bar `bar_length` long, the way
// ImGui's own scroll bar places it (so dragging follows the painted handle).
struct HandleSpan {
    float start = 0.0f;
    float length = 0.0f;
};
HandleSpan scroll_handle_span(float bar_length, float visible, float content, float scroll, float min_length);

// Every scrolled area of the interface: a child window (id and size as for
// ImGui::BeginChild) whose bars the program paints itself, ImGui's own bars
// cannot fade with the area's hover state nor keep a margin. Always pair with
// end_scroll_area, whatever begin returned.
bool begin_scroll_area(const char* id, ImVec2 size, ImGuiWindowFlags flags = ImGuiWindowFlags_None);
void end_scroll_area();

// ---------------------------------------------------------------- framed widgets

// ImGui strokes every frame in one border colour; these wrappers add the
// hovered frame's blue stroke (and, for text fields, the white background and
// the stroke around selected text). Same arguments and results as ImGui's.
bool radio_button(const char* label, bool active);
bool check_box(const char* label, bool* value);
bool begin_combo(const char* label, const char* preview);
// ImGui::BeginPopup, its list's bar handle as wide as the program's own bars
// (begin_combo's list too).
bool begin_popup(const char* id);
bool text_field(const char* label, char* buffer, std::size_t capacity, ImGuiInputTextFlags flags = 0,
                ImGuiInputTextCallback callback = nullptr, void* user_data = nullptr);
// A drag box over a double (ImGui's DragScalar): grey at rest, a white text
// field with the stroked selection while a number is typed into it.
bool drag_value(const char* label, double* value, float speed, double min, double max, const char* format);
// After any other framed ImGui widget (buttons, drag boxes): the same stroke
// around the last item while it is hovered.
void stroke_hovered_item();

// The busy indicator (the toolkit has none): a three-quarter ring in the
// accent blue turning once a second, a square item as high as a standard
// widget at the cursor. Callers keep repainting while it shows.
void spinner();

}  // namespace halvorine
