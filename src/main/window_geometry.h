// The arithmetic of the window loop, apart from GLFW so it can be tested:
// moving and resizing the borderless window by hand, and how long the loop
// may sleep before the next frame.
#pragma once

#include <optional>

#include "main/viewport.h"

namespace halvorine {

// Screen coordinates of the window system (pixels on X11 and Windows).
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct ScreenPoint {
    double x = 0.0;
    double y = 0.0;
};

// The window follows the pointer: it keeps the offset it had from the point
// where the move began.
ScreenRect moved_window(const ScreenRect& start, ScreenPoint grab, ScreenPoint pointer);

// The edges named by `direction` follow the pointer; the opposite edges stay
// where they were, also when the minimum size stops the moving edge.
ScreenRect resized_window(const ScreenRect& start, ResizeDirection direction, ScreenPoint grab, ScreenPoint pointer,
                          int min_width, int min_height);

// How the loop waits for the next frame.
struct WaitPlan {
    enum class Kind { Poll, Timeout, Forever };
    Kind kind = Kind::Forever;
    double seconds = 0.0;  // for Timeout
};

// Frames still owed after an event are drawn at once; otherwise the loop
// sleeps until the next event or the repaint deadline, whichever comes first.
// While the window is being moved or resized by hand it wakes at least every
// `drag_poll_interval` to look at the pointer.
inline constexpr double drag_poll_interval = 1.0 / 120.0;
WaitPlan plan_wait(double now, std::optional<double> repaint_at, int frames_due, bool dragging = false);

// Frames drawn after every event: the backend's latched presses and hover
// states need two, and an auto-sized dialog whose content changed needs a
// third to take its new size and centre again.
inline constexpr int frames_per_event = 3;

// Frames still owed once a frame has been drawn. A frame that asked to settle
// counts as the first of an event's frames, so the rest of them follow.
int frames_due_after_frame(int frames_due, bool settle_requested);

}  // namespace halvorine
