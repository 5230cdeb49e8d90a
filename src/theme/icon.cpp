#include <algorithm>
#include <cmath>

#include "theme/painting.h"

namespace halvorine {

namespace {

struct Point {
    double x, y;
};

// The tree's geometry on the unit square; the logo draws the same figures
// with vector primitives (see logo_shapes).
struct Disc {
    Point centre;
    double radius;
};
constexpr Disc crowns[] = {{{0.5, 0.28}, 0.13}, {{0.24, 0.41}, 0.11}, {{0.76, 0.35}, 0.11}};
constexpr Point strokes[][2] = {
    {{0.5, 0.82}, {0.5, 0.42}},    // trunk
    {{0.5, 0.66}, {0.26, 0.45}},   // left branch
    {{0.5, 0.56}, {0.74, 0.38}},   // right branch
    {{0.32, 0.83}, {0.68, 0.83}},  // ground line
};
constexpr double stroke_half_width = 0.04;
constexpr double corner_inset = 0.28;
constexpr double corner_radius = 0.22;

double distance_to_segment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool inside_tree(Point p) {
    for (const Disc& d : crowns)
        if (std::hypot(p.x - d.centre.x, p.y - d.centre.y) <= d.radius) return true;
    for (const auto& s : strokes)
        if (distance_to_segment(p, s[0], s[1]) <= stroke_half_width) return true;
    return false;
}

}  // namespace

IconPixels window_icon() {
    IconPixels icon;
    const int side = window_icon_side;
    icon.rgba.assign(std::size_t(side) * side * 4, 0);
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            // One sample at the pixel's centre, no anti-aliasing: the icon is
            // small and the system scales it anyway.
            const Point p{(c + 0.5) / side, (r + 0.5) / side};
            const double ex = std::fabs(p.x - 0.5) - corner_inset;
            const double ey = std::fabs(p.y - 0.5) - corner_inset;
            if (ex > 0 && ey > 0 && std::hypot(ex, ey) > corner_radius) continue;
            const Rgb colour = inside_tree(p) ? palette::white : palette::logo_teal;
            std::uint8_t* px = &icon.rgba[(std::size_t(r) * side + c) * 4];
            px[0] = colour.r;
            px[1] = colour.g;
            px[2] = colour.b;
            px[3] = 255;
        }
    }
    return icon;
}

}  // namespace halvorine
