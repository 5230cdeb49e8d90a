/*
 * Computes window rectangles for a drag and the loop's waiting and frame counts from plain values,
 * with no state kept between calls.
 */
#include "main/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace halvorine {

namespace {

// Halves round away from zero, so equal pointer travel to either side gives equal steps.
int rounded(double value) { return static_cast<int>(std::lround(value)); }

struct Edges {
    bool west = false, east = false, north = false, south = false;
};

Edges edges_of(ResizeDirection direction) {
    switch (direction) {
        case ResizeDirection::West: return {true, false, false, false};
        case ResizeDirection::East: return {false, true, false, false};
        case ResizeDirection::North: return {false, false, true, false};
        case ResizeDirection::South: return {false, false, false, true};
        case ResizeDirection::NorthWest: return {true, false, true, false};
        case ResizeDirection::NorthEast: return {false, true, true, false};
        case ResizeDirection::SouthWest: return {true, false, false, true};
        case ResizeDirection::SouthEast: return {false, true, false, true};
    }
    return {};
}

}  // namespace

ScreenRect moved_window(const ScreenRect& start, ScreenPoint grab, ScreenPoint pointer) {
    ScreenRect moved = start;
    moved.x = start.x + rounded(pointer.x - grab.x);
    moved.y = start.y + rounded(pointer.y - grab.y);
    return moved;
}

ScreenRect resized_window(const ScreenRect& start, ResizeDirection direction, ScreenPoint grab, ScreenPoint pointer,
                          int min_width, int min_height) {
    const Edges edges = edges_of(direction);
    const int dx = rounded(pointer.x - grab.x);
    const int dy = rounded(pointer.y - grab.y);
    // Right and bottom edges at the start of the drag, the fixed points when the west or north
    // edge moves.
    const int right = start.x + start.width;
    const int bottom = start.y + start.height;
    ScreenRect out = start;
    if (edges.east) out.width = std::max(start.width + dx, min_width);
    if (edges.west) {
        // The width is limited first and x derived from it. From x 100 and width 1200, dragging
        // west's edge by 300 with a minimum of 1060 gives width 1060 and x 240, so the right edge
        // stays at 1300.
        out.width = std::max(start.width - dx, min_width);
        out.x = right - out.width;
    }
    if (edges.south) out.height = std::max(start.height + dy, min_height);
    if (edges.north) {
        out.height = std::max(start.height - dy, min_height);
        out.y = bottom - out.height;
    }
    return out;
}

WaitPlan plan_wait(double now, std::optional<double> repaint_at, int frames_due, bool dragging) {
    if (frames_due > 0) return {WaitPlan::Kind::Poll, 0.0};
    if (repaint_at && *repaint_at <= now) return {WaitPlan::Kind::Poll, 0.0};
    // A negative wait stands for no deadline; passed deadlines have already returned above.
    double wait = repaint_at ? *repaint_at - now : -1.0;
    // Caps a longer or endless wait, but leaves a nearer deadline alone.
    if (dragging && (wait < 0.0 || wait > drag_poll_interval)) wait = drag_poll_interval;
    if (wait < 0.0) return {WaitPlan::Kind::Forever, 0.0};
    return {WaitPlan::Kind::Timeout, wait};
}

int frames_due_after_frame(int frames_due, bool settle_requested) {
    // With one frame owed and a settle request, the result is max(0, 2), so two more follow.
    // Without the request it is 0, and it never drops below that.
    return std::max(frames_due - 1, settle_requested ? frames_per_event - 1 : 0);
}

}  // namespace halvorine
