#include <algorithm>
#include <cmath>
#include <numbers>

#include "theme/shape_builders.h"
#include "theme/theme.h"

namespace halvorine {

namespace {

ImVec2 place(ImVec2 origin, ImVec2 p, float scale) {
    return ImVec2(origin.x + p.x * scale, origin.y + p.y * scale);
}

int circle_segments(float radius_px) {
    return std::clamp(static_cast<int>(std::ceil(radius_px * 2.0f)), 12, 64);
}

// ImGui's anti-aliased fill puts its fringe outside only for clockwise
// polygons (y downwards); reverse the others so every polygon keeps its size.
void make_clockwise(std::vector<ImVec2>& points) {
    float area2 = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const ImVec2& a = points[i];
        const ImVec2& b = points[(i + 1) % points.size()];
        area2 += a.x * b.y - b.x * a.y;
    }
    if (area2 < 0.0f) std::reverse(points.begin(), points.end());
}

}  // namespace

void draw_shapes(ImDrawList* draw, const Shapes& shapes, ImVec2 origin, float scale) {
    std::vector<ImVec2> pts;
    for (const Shape& shape : shapes) {
        if (shape.points.empty()) continue;
        pts.clear();
        for (const ImVec2& p : shape.points) pts.push_back(place(origin, p, scale));
        const ImU32 colour = im_col(shape.colour);
        const float width = shape.width * scale;
        const float radius = shape.radius * scale;
        switch (shape.kind) {
            case ShapeKind::OpenLine:
            case ShapeKind::Segment:
                // AddLine would shift the stroke by half a pixel; a polyline
                // keeps it on the given points.
                if (pts.size() >= 2)
                    draw->AddPolyline(pts.data(), static_cast<int>(pts.size()), colour, ImDrawFlags_None,
                                      width);
                break;
            case ShapeKind::OutlineRect:
                // AddRect insets its path by half a pixel; the path is laid
                // on the edge itself so the stroke is centred on it.
                if (pts.size() >= 2) {
                    draw->PathRect(pts[0], pts[1], radius);
                    draw->PathStroke(colour, ImDrawFlags_Closed, width);
                }
                break;
            case ShapeKind::FilledRect:
                if (pts.size() >= 2) draw->AddRectFilled(pts[0], pts[1], colour, radius);
                break;
            case ShapeKind::FilledCircle:
                draw->AddCircleFilled(pts[0], radius, colour, circle_segments(radius));
                break;
            case ShapeKind::CircleOutline: {
                // AddCircle shrinks the radius by half a pixel; the path is
                // laid at the radius itself.
                const int n = circle_segments(radius);
                const float a_max = 2.0f * std::numbers::pi_v<float> * float(n - 1) / float(n);
                draw->PathArcTo(pts[0], radius, 0.0f, a_max, n - 1);
                draw->PathStroke(colour, ImDrawFlags_Closed, width);
                break;
            }
            case ShapeKind::FilledPolygon:
                if (pts.size() >= 3) {
                    make_clockwise(pts);
                    draw->AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), colour);
                }
                break;
        }
    }
}

// ---------------------------------------------------------------- logo

float logo_corner_radius(float width) { return std::trunc(std::clamp(0.22f * width, 0.0f, 255.0f)); }

float logo_stroke_width(float width) { return std::max(0.075f * width, 1.2f); }

Shapes logo_shapes(float width, float height) {
    using namespace shapes;
    const float w = width;
    const float stroke = logo_stroke_width(w);
    auto at = [w](float fx, float fy) { return ImVec2(fx * w, fy * w); };
    const Rgb white = palette::white;
    return {
        filled_rect(ImVec2(0, 0), ImVec2(width, height), logo_corner_radius(w), palette::logo_teal),
        segment(at(0.5f, 0.82f), at(0.5f, 0.42f), stroke, white),
        segment(at(0.5f, 0.66f), at(0.26f, 0.45f), stroke, white),
        segment(at(0.5f, 0.56f), at(0.74f, 0.38f), stroke, white),
        filled_circle(at(0.5f, 0.28f), 0.13f * w, white),
        filled_circle(at(0.24f, 0.41f), 0.11f * w, white),
        filled_circle(at(0.76f, 0.35f), 0.11f * w, white),
        segment(at(0.32f, 0.83f), at(0.68f, 0.83f), stroke, white),
    };
}

void paint_logo(ImDrawList* draw, ImVec2 min, ImVec2 max) {
    const float scale = ui_scale();
    draw_shapes(draw, logo_shapes((max.x - min.x) / scale, (max.y - min.y) / scale), min, scale);
}

}  // namespace halvorine
