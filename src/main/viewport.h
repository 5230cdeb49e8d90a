// What one frame may know about and ask of the native window. The window loop
// fills in the facts before the frame and carries out the commands after the
// frame has been rendered, so views and dialogs never touch GLFW themselves
// (and can be driven by a test with a plain Viewport).
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace halvorine {

// Directions of a resize begun from one of the window's edges or corners.
enum class ResizeDirection : std::uint8_t {
    West,
    East,
    North,
    South,
    NorthWest,
    NorthEast,
    SouthWest,
    SouthEast,
};

// One rendered frame: rows from top to bottom, four bytes per pixel (red,
// green, blue, alpha).
struct CapturedFrame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

// Where a requested capture is delivered; the interface takes it out again in
// a later frame. Shared (by shared_ptr) between the state and the request.
struct ScreenshotSlot {
    std::mutex mutex;
    std::optional<CapturedFrame> frame;
};

struct Viewport {
    // ---- facts, filled in by the window loop before each frame
    bool close_requested = false;      // the user or the system asked to close the window
    bool maximized = false;
    std::uint64_t completed_frames = 0;  // 0 during the very first frame
    float content_scale = 1.0f;

    // ---- commands, carried out by the window loop after the frame
    bool minimize_command = false;
    std::optional<bool> maximize_command;  // true: maximise, false: restore
    bool close_command = false;            // comes back as close_requested in the next frame
    bool cancel_close_command = false;
    bool move_command = false;             // follow the pointer while the primary button is held
    std::optional<ResizeDirection> resize_command;
    std::optional<double> repaint_delay;   // seconds from now; the shortest request wins
    bool settle_command = false;           // draw the frames after this one that an event would bring
    std::function<void(CapturedFrame)> screenshot_delivery;  // set: capture this frame
    std::optional<int> exit_code;          // end the process after this frame, skipping close handling

    bool is_maximized() const { return maximized; }
    void minimize() { minimize_command = true; }
    void set_maximized(bool on) { maximize_command = on; }
    void toggle_maximized() { maximize_command = !maximized; }
    void close() { close_command = true; }
    void cancel_close() { cancel_close_command = true; }
    void start_move() { move_command = true; }
    void start_resize(ResizeDirection direction) { resize_command = direction; }

    void request_repaint() { request_repaint_after(0.0); }
    void request_repaint_after(double seconds) {
        if (seconds < 0.0) seconds = 0.0;
        if (!repaint_delay || seconds < *repaint_delay) repaint_delay = seconds;
    }
    // For content that changed without input (a job seen ended, a dialog
    // replaced by another): an auto-sized window takes its new size and
    // centre only in the frames after the change, which no event brings.
    void request_settle() { settle_command = true; }
    // The delivery runs on the interface thread, after the frame is rendered
    // and before the next one starts; a later request in the same frame wins.
    void request_screenshot(std::function<void(CapturedFrame)> delivery) {
        screenshot_delivery = std::move(delivery);
    }
    void end_process(int code) { exit_code = code; }
};

}  // namespace halvorine
