// The one per-frame entry of the application: close handling, the central
// panel (main frame and the eight resize edges), the dialog host, repaint
// pacing while a job runs, and the screenshot step. The decisions are pure
// functions of small records; `update` only gathers the facts and acts.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

#include "main/app_state.h"
#include "main/viewport.h"

namespace halvorine {

// ---------------------------------------------------------------- close requests

enum class CloseDecision : std::uint8_t {
    Allow,    // the window closes
    Refuse,   // the request is cancelled silently
    Confirm,  // the request is cancelled and the exit confirmation opens
};

struct CloseSituation {
    bool execution_open = false;      // the current dialog is the execution window
    bool execution_done = false;      // its job's done flag is set
    bool run_record_written = false;  // it has written (or failed to write) its run record
    bool exit_confirmed = false;
    bool queue_empty = true;
    bool screenshot_mode = false;
};

// An execution window keeps the program alive until its job has ended and its
// run record is written: closing in between would lose the only record of
// what was done to the disks.
CloseDecision decide_close(const CloseSituation& situation);
CloseSituation close_situation(const AppState& state);

// Answers this frame's close request, if any, on the state and the viewport.
void handle_close_request(AppState& state, Viewport& viewport);

// Sets every job's stop flag and waits up to `limit` for the benchmark and the
// space analysis to end, so the benchmark can delete its test file before the
// process goes. Returns whether they ended in time.
bool stop_jobs_for_exit(AppState& state, std::chrono::milliseconds limit);

// ---------------------------------------------------------------- repaint pacing

inline constexpr double job_repaint_delay = 0.150;  // seconds

RunningJobs running_jobs(const AppState& state);
// A job that ends between two frames is noticed within the delay.
bool wants_job_repaint(const RunningJobs& jobs);
// A job seen ended changes its page or window (results, buttons, an execution
// window's summary and "Concluir") in a frame
// that no event brought: the frames an event brings must follow, so that
// auto-sized windows take their new size. Remembers what ran for the next frame.
void settle_after_ended_jobs(AppState& state, Viewport& viewport);

// ---------------------------------------------------------------- resize edges

struct PanelRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    friend bool operator==(const PanelRect&, const PanelRect&) = default;
};

enum class PointerShape : std::uint8_t { ResizeHorizontal, ResizeVertical, ResizeNwSe, ResizeNeSw };

struct ResizeArea {
    PanelRect rect;
    ResizeDirection direction;
    PointerShape pointer;
};

// The eight areas in index order: left, right, top, bottom, top-left,
// top-right, bottom-left, bottom-right. Sizes are logical points × `scale`.
// The top edge is 3 high and the bottom-right corner 14 × 14, on purpose.
std::array<ResizeArea, 8> resize_areas(const PanelRect& panel, float scale = 1.0f);

// ---------------------------------------------------------------- the frame

// The central panel's fill, rgb(255, 255, 255). The window loop clears every
// frame to it, so the panel itself paints no background.
inline constexpr float panel_fill[3] = {1.0f, 1.0f, 1.0f};

// The toolkit settings the program runs with, on the current ImGui context:
// nothing is persisted between runs, and the keyboard navigates (Space
// activates rows and blocks, Escape closes an open list or menu). The
// toolkit shows its focus marks only once a key has moved the focus, so the
// mouse sees the painted design unchanged.
void configure_toolkit();

void update(AppState& state, Viewport& viewport);
void draw_central_panel(AppState& state, Viewport& viewport);
void draw_resize_handles(Viewport& viewport);

}  // namespace halvorine
