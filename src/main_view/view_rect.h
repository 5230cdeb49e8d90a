// A rectangle in logical points, the unit every layout of the main view is
// computed in; the drawing code turns it into screen pixels.
#pragma once

namespace halvorine {

struct ViewRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    float centre_x() const { return (x0 + x1) * 0.5f; }
    float centre_y() const { return (y0 + y1) * 0.5f; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    // Edges included, as a pointer lying on a widget's border counts as on it.
    bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

    friend bool operator==(const ViewRect&, const ViewRect&) = default;
};

// The rectangle of the given width and height centred on (cx, cy).
inline ViewRect centred_rect(float cx, float cy, float width, float height) {
    return {cx - width * 0.5f, cy - height * 0.5f, cx + width * 0.5f, cy + height * 0.5f};
}

}  // namespace halvorine
