/*
 * Builds the line, toolbar and disk pictograms as lists of shapes laid out around (0, 0), with y
 * growing downwards, and paints them through draw_shapes. The shape functions and arc helpers
 * depend on nothing but their arguments; the three painters look up ui_scale() and pass it on with
 * the centre, so coordinates here stay in logical points. List order matters: toolbar pictograms
 * and their badge are built up in layers, where a later shape covers an earlier one.
 */
#include <cmath>
#include <numbers>

#include "theme/shape_builders.h"
#include "theme/theme.h"

namespace halvorine {

namespace {

using namespace shapes;

constexpr float line_width = 1.2f;
constexpr float box_radius = 1.0f;
constexpr float nav_radius = 2.0f;
constexpr float nav_line_width = 2.2f;

ImVec2 add(ImVec2 a, ImVec2 b) { return ImVec2(a.x + b.x, a.y + b.y); }

// The circular-arrow badge of the two recovery entries: a hole in the white
// shape, the arc, and its arrowhead.
void add_badge(Shapes& out, float offset, Rgb under) {
    // With an offset of 6 the hole is centred on (6, 5) and spans x from -3 to 15 and y from -4 to
    // 14. It has to follow the body it cuts into and precede the arc, which it would otherwise
    // cover.
    const ImVec2 b(offset, 5.0f);
    out.push_back(filled_circle(b, 9.0f, under));
    const auto arc = arc_points(b);
    // Positional initialisation: the values follow the member order of Shape (kind, points,
    // radius, width, colour), so reordering that struct breaks this line.
    Shape line{ShapeKind::OpenLine, std::vector<ImVec2>(arc.begin(), arc.end()), 0.0f, nav_line_width,
               palette::white};
    out.push_back(std::move(line));
    // The arc ends at 5.6 radians, about (4.7, -3.8) from the badge centre, which lies inside this
    // triangle, so the head hides the blunt end of the line.
    out.push_back(filled_polygon({add(b, {2.0f, -6.5f}), add(b, {8.0f, -6.0f}), add(b, {6.5f, -0.5f})},
                                 palette::white));
}

}  // namespace

// Each shape takes the one colour `c`, so overlapping strokes merge. An open line is not closed
// for you: outlines such as the drive, tag or folder repeat their first point at the end, and
// dropping it would leave a side undrawn.
Shapes pictogram_shapes(int kind, Rgb c) {
    const float w = line_width;
    const float r = box_radius;
    switch (kind) {
        case 0:  // a box with an arrow leaving at its top-right corner
            // The box outline stops at (0, -6) and (6, 1), leaving its top-right corner free for
            // the arrow.
            return {open_line({{0, -6}, {-6, -6}, {-6, 6}, {6, 6}, {6, 1}}, w, c),
                    segment({0, 0}, {6, -6}, w, c), open_line({{2, -6}, {6, -6}, {6, -2}}, w, c)};
        case 1:  // a divided circle
            return {circle_outline({0, 0}, 7, w, c), open_line({{0, -7}, {0, 0}, {6, 3}}, w, c),
                    segment({0, 0}, {-5, 4}, w, c)};
        case 2:  // two overlapping sheets
            return {outline_rect({-6, -7}, {3, 3}, r, w, c), outline_rect({-2, -2}, {7, 7}, r, w, c)};
        case 3:  // a drive
            return {open_line({{-7, 4}, {-7, 0}, {-4, -5}, {4, -5}, {7, 0}, {7, 4}, {-7, 4}}, w, c),
                    segment({-7, 0}, {7, 0}, w, c), filled_circle({4, 2}, 1.2f, c)};
        // An upright frame around a five-point line that stays open at its lower left.
        case 4:
            return {outline_rect({-6, -7}, {6, 7}, r, w, c),
                    open_line({{-3, -1}, {0, -3.5f}, {3, -1}, {2, 2.5f}, {-2, 2.5f}}, w, c)};
        case 5:  // an eraser
            return {open_line({{-7, 2}, {1, -6}, {7, 0}, {1, 6}, {-3, 6}, {-7, 2}}, w, c),
                    segment({-3, -2}, {3, 4}, w, c)};
        case 6:  // a waste bin
            return {segment({-7, -4}, {7, -4}, w, c),
                    open_line({{-5, -4}, {-4, 7}, {4, 7}, {5, -4}}, w, c),
                    open_line({{-2.5f, -4}, {-2.5f, -7}, {2.5f, -7}, {2.5f, -4}}, w, c),
                    segment({-1.5f, -1}, {-1.5f, 4}, w, c), segment({1.5f, -1}, {1.5f, 4}, w, c)};
        case 7:  // three left-aligned bars
            return {outline_rect({-6, -7}, {1, -3.5f}, r, w, c), outline_rect({-6, -1.5f}, {6, 2}, r, w, c),
                    outline_rect({-6, 4}, {3, 7.5f}, r, w, c)};
        case 8:  // a pulse line on a screen
            return {outline_rect({-7, -6}, {7, 6}, r, w, c),
                    open_line({{-5, 0}, {-2, 0}, {-0.5f, -3}, {1.5f, 3}, {3, 0}, {5, 0}}, w, c)};
        case 9:  // an "i" in a circle
            return {circle_outline({0, 0}, 7, w, c), segment({0, -1}, {0, 4}, w, c),
                    filled_circle({0, -3.5f}, 1.1f, c)};
        case 10:  // a double arrow in a box
            return {outline_rect({-7, -4}, {7, 4}, r, w, c), segment({-4, 0}, {4, 0}, w, c),
                    open_line({{-2, -2}, {-4, 0}, {-2, 2}}, w, c), open_line({{2, -2}, {4, 0}, {2, 2}}, w, c)};
        case 11:  // a box with an arrow pointing right
            return {outline_rect({-7, -5}, {0, 5}, r, w, c), segment({1, 0}, {7, 0}, w, c),
                    open_line({{4, -3}, {7, 0}, {4, 3}}, w, c)};
        case 12:  // two halves and a cut
            return {outline_rect({-7, -5}, {-2, 5}, r, w, c), outline_rect({2, -5}, {7, 5}, r, w, c),
                    segment({0, -7}, {0, 7}, w, c)};
        case 13:  // two arrows meeting in a box
            return {outline_rect({-7, -5}, {7, 5}, r, w, c),
                    open_line({{-5, -2.5f}, {-2, 0}, {-5, 2.5f}}, w, c),
                    open_line({{5, -2.5f}, {2, 0}, {5, 2.5f}}, w, c)};
        // A wide box with a T above it, whose stem ends on the box's top edge at y = -2, and a dot
        // at the right.
        case 14:
            return {outline_rect({-7, -2}, {7, 6}, r, w, c), segment({-4, -6}, {4, -6}, w, c),
                    segment({0, -6}, {0, -2}, w, c), filled_circle({4, 2}, 1.2f, c)};
        case 15:  // a letter A in a box
            return {outline_rect({-7, -7}, {7, 7}, r, w, c), open_line({{-3, 4}, {0, -4}, {3, 4}}, w, c),
                    segment({-1.8f, 1.2f}, {1.8f, 1.2f}, w, c)};
        case 16:  // a tag
            return {open_line({{-7, -5}, {2, -5}, {7, 0}, {2, 5}, {-7, 5}, {-7, -5}}, w, c),
                    circle_outline({1.5f, 0}, 1.5f, w, c)};
        case 17:  // a tick in a circle
            return {circle_outline({0, 0}, 7, w, c), open_line({{-3.5f, 0}, {-1, 3}, {4, -2.5f}}, w, c)};
        case 18:  // a folder
            return {open_line({{-7, -5}, {-2, -5}, {0, -3}, {7, -3}, {7, 6}, {-7, 6}, {-7, -5}}, w, c)};
        case 19:  // a plus in a box
            return {outline_rect({-7, -7}, {7, 7}, r, w, c), segment({-4, 0}, {4, 0}, w, c),
                    segment({0, -4}, {0, 4}, w, c)};
        case 20:  // an eye
            return {open_line({{-7, 0}, {-3, -4}, {3, -4}, {7, 0}, {3, 4}, {-3, 4}, {-7, 0}}, w, c),
                    circle_outline({0, 0}, 2, w, c)};
        // The pennant starts and ends on the pole at x = -5, so the pole closes its third side.
        case 21:  // a flag on a pole
            return {segment({-5, -7}, {-5, 7}, w, c), open_line({{-5, -6}, {6, -4}, {-5, 0}}, w, c)};
        default:
            return {};
    }
}

// Cut-outs are not transparent; they are shapes painted in `under` over the white ones. The caller
// must pass the colour actually behind the pictogram, including any hover or selection colour, or
// the holes show as patches.
Shapes nav_pictogram_shapes(int kind, Rgb under) {
    const Rgb white = palette::white;
    const float r = nav_radius;
    Shapes out;
    switch (kind) {
        case 0:  // "Recuperar dados"
            out = {filled_rect({-13, -12}, {9, -5.5f}, r, white), filled_rect({-13, -3.5f}, {9, 3}, r, white),
                   filled_rect({-13, 5}, {9, 11.5f}, r, white)};
            add_badge(out, 6.0f, under);
            break;
        case 1:  // "Recuperar partição"
            out = {filled_rect({-14, -12}, {10, 11}, r, white), filled_circle({-2, -2}, 7.5f, under),
                   filled_circle({-2, -2}, 2.5f, white)};
            add_badge(out, 7.0f, under);
            break;
        case 2:  // "Benchmark de disco"
            out = {filled_rect({-10, -13}, {10, 5}, r, white), filled_rect({-10, 7}, {10, 13}, r, white),
                   filled_circle({0, -4}, 6, under), filled_circle({0, -4}, 2, white),
                   filled_circle({6, 10}, 1.2f, under)};
            break;
        case 3:  // "Analisador de espaço"
            // The stroke is centred on the edge, so the frame reaches 12.5 + 1.1 = 13.6 on each
            // side, about 27 across.
            out = {outline_rect({-12.5f, -11}, {12.5f, 11}, r, nav_line_width, white),
                   filled_rect({-12, -11}, {13, -5}, r, white),
                   open_line({{-8, 6}, {-3, 0}, {2, 4}, {8, -1}}, nav_line_width, white)};
            break;
        case 4:  // "Mídia inicializável"
            out = {filled_rect({-6, -13}, {6, -4}, r, white), filled_rect({-3.5f, -10.5f}, {-1, -7.5f}, r, under),
                   filled_rect({1, -10.5f}, {3.5f, -7.5f}, r, under), filled_rect({-9, -4}, {9, 13}, r, white),
                   open_line({{-4, 4}, {-1, 7.5f}, {5, 1}}, nav_line_width, under)};
            break;
        case 5:  // "Manual"
            out = {filled_rect({-11, -13}, {11, 13}, r, white), segment({-6, -13}, {-6, 13}, 1.6f, under),
                   segment({-6, 7.5f}, {11, 7.5f}, 1.6f, under)};
            break;
        default:
            break;
    }
    return out;
}

Shapes disk_pictogram_shapes(float size, bool selected) {
    // The slab is drawn 26 wide, from x = -13 to 13, so a size of 26 gives k = 1 and 52 gives k =
    // 2.
    const float k = size / 26.0f;
    auto p = [k](float x, float y) { return ImVec2(x * k, y * k); };
    // The top face is the lightest and the left one the darkest in both states; keeping that order
    // preserves the look of a solid lit from above.
    const Rgb top = selected ? Rgb{143, 180, 212} : Rgb{214, 214, 214};
    const Rgb left = selected ? Rgb{46, 85, 116} : Rgb{58, 58, 58};
    const Rgb right = selected ? Rgb{90, 131, 166} : Rgb{154, 154, 154};
    // Neighbouring faces share their corner points exactly, so a moved corner must be changed in
    // every face that uses it. The corners run clockwise on screen, the order ImGui's anti-aliased
    // convex fill expects.
    return {
        filled_polygon({p(-8, -6), p(13, -2), p(6, 3), p(-13, -2)}, top),
        filled_polygon({p(-13, -2), p(6, 3), p(6, 7), p(-13, 2)}, left),
        filled_polygon({p(6, 3), p(13, -2), p(13, 2), p(6, 7)}, right),
    };
}

std::array<ImVec2, 21> arc_points(ImVec2 centre) {
    std::array<ImVec2, 21> points;
    for (int i = 0; i < 21; ++i) {
        // Twenty steps of 0.25 radians run from 0.6 to 5.6, about 286 degrees, leaving a gap on
        // the right-hand side.
        const float theta = 0.6f + 5.0f * float(i) / 20.0f;
        points[i] = ImVec2(centre.x + 6.0f * std::cos(theta), centre.y + 6.0f * std::sin(theta));
    }
    return points;
}

std::vector<ImVec2> arc_points_scaled(ImVec2 centre, float scale, int first, int last) {
    std::vector<ImVec2> points;
    for (int i = first; i <= last; ++i) {
        // Steps 0 to 12 run from 189 to 324 degrees, over the top of the circle because y grows
        // downwards. Indices outside that range are not clamped and simply continue around it.
        const float t = std::numbers::pi_v<float> * (1.05f + 0.75f * float(i) / 12.0f);
        // The scale is already applied to the radius but not to `centre`, so drawing these points
        // with a further scale would enlarge them twice.
        points.emplace_back(centre.x + 6.0f * scale * std::cos(t), centre.y + 6.0f * scale * std::sin(t));
    }
    return points;
}

void paint_pictogram(ImDrawList* draw, ImVec2 centre, int kind, Rgb colour) {
    draw_shapes(draw, pictogram_shapes(kind, colour), centre, ui_scale());
}

void paint_nav_pictogram(ImDrawList* draw, ImVec2 centre, int kind, Rgb under) {
    draw_shapes(draw, nav_pictogram_shapes(kind, under), centre, ui_scale());
}

// `size` is in logical points and must not be scaled beforehand: 26 at a ui_scale() of 1.5 comes
// out 39 pixels wide.
void paint_disk_pictogram(ImDrawList* draw, ImVec2 centre, float size, bool selected) {
    draw_shapes(draw, disk_pictogram_shapes(size, selected), centre, ui_scale());
}

}  // namespace halvorine
