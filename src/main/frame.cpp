/*
 * Runs one interface frame and answers the decisions around it: whether the window may close,
 * which jobs still run, when to repaint and where the borders can be dragged. `update` takes the
 * frame through a fixed order: close request, panel, dialog, ended jobs, repaint timer,
 * screenshot. Decisions are worked out on small records filled from the state, and their outcome
 * goes to the viewport as requests. `jobs_running` in the state is the memory between frames: an
 * ended job is found by comparing it with what runs now.
 */
#include "main/frame.h"

#include <imgui.h>

#include <thread>
#include <variant>

#include "dialogs/host.h"
#include "main/screenshot.h"
#include "main_view/main_frame.h"

namespace halvorine {

// ---------------------------------------------------------------- close requests

CloseDecision decide_close(const CloseSituation& s) {
    // This test comes first so that neither a confirmed exit nor screenshot mode can override an
    // unfinished execution. Both conditions must hold to get past it: a job that is done but has
    // no run record yet still refuses.
    if (s.execution_open && (!s.execution_done || !s.run_record_written)) return CloseDecision::Refuse;
    if (!s.exit_confirmed && !s.queue_empty && !s.screenshot_mode) return CloseDecision::Confirm;
    return CloseDecision::Allow;
}

CloseSituation close_situation(const AppState& state) {
    CloseSituation s;
    if (state.dialog) {
        // With no dialog, or one of another kind, the three execution flags keep their false
        // defaults and `decide_close` skips its refusal.
        if (const auto* execution = std::get_if<ExecutionDialog>(&*state.dialog)) {
            s.execution_open = true;
            s.execution_done = execution->job.is_done();
            s.run_record_written = execution->record_note.has_value();
        }
    }
    s.exit_confirmed = state.exit_confirmed;
    s.queue_empty = state.queue.empty();
    s.screenshot_mode = state.screenshot_path.has_value();
    return s;
}

void handle_close_request(AppState& state, Viewport& viewport) {
    if (!viewport.close_requested) return;
    switch (decide_close(close_situation(state))) {
        case CloseDecision::Allow: break;
        case CloseDecision::Refuse: viewport.cancel_close(); break;
        case CloseDecision::Confirm:
            viewport.cancel_close();
            // This replaces whatever dialog was open, as the state holds one at most. An execution
            // window still at work cannot be lost here, because `decide_close` answers Refuse for
            // it before it considers Confirm.
            state.dialog = ExitConfirmDialog{};
            break;
    }
}

namespace {

// Dialog kinds that show a job carry it as `job`, held directly or optionally.
template <class Job>
bool job_is_running(const Job& job) {
    // The test is made at compile time, and only the chosen branch is instantiated, so a handle
    // without `has_value` compiles too. An empty optional counts as not running.
    if constexpr (requires { job.has_value(); }) {
        return job.has_value() && job->is_running();
    } else {
        return job.is_running();
    }
}

template <class Job>
void request_job_stop(const Job& job) {
    if constexpr (requires { job.has_value(); }) {
        if (job.has_value()) job->request_stop();
    } else {
        job.request_stop();
    }
}

template <class Kind>
bool dialog_job_running(const std::optional<Dialog>& dialog) {
    if (!dialog) return false;
    const auto* kind = std::get_if<Kind>(&*dialog);
    if (!kind) return false;
    // A dialog kind that has no `job` member compiles as well and simply reports false.
    if constexpr (requires { kind->job; }) {
        return job_is_running(kind->job);
    } else {
        return false;
    }
}

}  // namespace

bool stop_jobs_for_exit(AppState& state, std::chrono::milliseconds limit) {
    if (state.dialog) {
        std::visit(
            [](const auto& kind) {
                // The visitor is instantiated for each dialog kind; for kinds without a job the
                // body is empty.
                if constexpr (requires { kind.job; }) request_job_stop(kind.job);
            },
            *state.dialog);
    }
    // Every stop is requested before the wait begins, so the jobs wind down side by side and share
    // one time limit. A dialog's job is told to stop but not waited for below.
    if (state.benchmark_job) state.benchmark_job->request_stop();
    if (state.space_job) state.space_job->request_stop();

    // The steady clock keeps the limit true when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const bool running = (state.benchmark_job && state.benchmark_job->is_running()) ||
                             (state.space_job && state.space_job->is_running());
        // Checked before the deadline, so a limit of zero still returns true when nothing runs.
        // Otherwise the jobs are polled every 10 ms, and the return can come about one sleep after
        // the limit.
        if (!running) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// ---------------------------------------------------------------- repaint pacing

RunningJobs running_jobs(const AppState& state) {
    RunningJobs jobs;
    jobs.benchmark = state.benchmark_job && state.benchmark_job->is_running();
    jobs.space_scan = state.space_job && state.space_job->is_running();
    jobs.surface_test = dialog_job_running<SurfaceTestDialog>(state.dialog);
    jobs.check = dialog_job_running<CheckDialog>(state.dialog);
    jobs.execution = dialog_job_running<ExecutionDialog>(state.dialog);
    return jobs;
}

bool wants_job_repaint(const RunningJobs& jobs) {
    return jobs.benchmark || jobs.space_scan || jobs.surface_test || jobs.check;
}

void settle_after_ended_jobs(AppState& state, Viewport& viewport) {
    const RunningJobs now = running_jobs(state);
    // A reference, not a copy: the old values must be compared before the assignment at the end
    // overwrites them. Only a change from running to not running asks for a settle; a job that
    // starts does not.
    const RunningJobs& before = state.jobs_running;
    if ((before.benchmark && !now.benchmark) || (before.space_scan && !now.space_scan) ||
        (before.surface_test && !now.surface_test) || (before.check && !now.check) ||
        (before.execution && !now.execution))
        viewport.request_settle();
    state.jobs_running = now;
}

// ---------------------------------------------------------------- resize edges

std::array<ResizeArea, 8> resize_areas(const PanelRect& p, float scale) {
    // For a panel from (0, 0) to (1000, 600) at scale 1, the left edge covers x 0 to 5 and y 5 to
    // 595, leaving room for the corners. The bottom-right square starts at (986, 586) and so
    // overlaps the right and bottom edges. At scale 2 the sizes become 10, 6 and 28.
    const float e = 5.0f * scale;   // edge and corner size
    const float t = 3.0f * scale;   // top edge height
    const float c = 14.0f * scale;  // bottom-right corner
    using D = ResizeDirection;
    using P = PointerShape;
    return {{
        {{p.x0, p.y0 + e, p.x0 + e, p.y1 - e}, D::West, P::ResizeHorizontal},
        {{p.x1 - e, p.y0 + e, p.x1, p.y1 - e}, D::East, P::ResizeHorizontal},
        {{p.x0 + e, p.y0, p.x1 - e, p.y0 + t}, D::North, P::ResizeVertical},
        {{p.x0 + e, p.y1 - e, p.x1 - e, p.y1}, D::South, P::ResizeVertical},
        {{p.x0, p.y0, p.x0 + e, p.y0 + e}, D::NorthWest, P::ResizeNwSe},
        {{p.x1 - e, p.y0, p.x1, p.y0 + e}, D::NorthEast, P::ResizeNeSw},
        {{p.x0, p.y1 - e, p.x0 + e, p.y1}, D::SouthWest, P::ResizeNeSw},
        {{p.x1 - c, p.y1 - c, p.x1, p.y1}, D::SouthEast, P::ResizeNwSe},
    }};
}

namespace {

ImGuiMouseCursor cursor_for(PointerShape shape) {
    switch (shape) {
        case PointerShape::ResizeHorizontal: return ImGuiMouseCursor_ResizeEW;
        case PointerShape::ResizeVertical: return ImGuiMouseCursor_ResizeNS;
        case PointerShape::ResizeNwSe: return ImGuiMouseCursor_ResizeNWSE;
        case PointerShape::ResizeNeSw: return ImGuiMouseCursor_ResizeNESW;
    }
    return ImGuiMouseCursor_Arrow;
}

// Each area is a window of its own above the central panel: in ImGui a
// child window (a scroll area of a page) takes the pointer from the panel
// that holds it, and the edges must work over those too. Modal dialogs still
// lie above them.
void resize_area(const ResizeArea& area, int index, Viewport& viewport) {
    const float width = area.rect.x1 - area.rect.x0;
    const float height = area.rect.y1 - area.rect.y0;
    // A very small panel turns edges inside out: at 8 wide and scale 1, the top edge would run
    // from 5 to 3. Such areas are skipped, which also keeps a zero size away from
    // `InvisibleButton`, which does not accept one.
    if (width <= 0.0f || height <= 0.0f) return;
    ImGui::SetNextWindowPos(ImVec2(area.rect.x0, area.rect.y0));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    // ImGui's default minimum window size is larger than these strips and would widen them over
    // the page content.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                   ImGuiWindowFlags_NoScrollWithMouse;
    // Top-level windows are told apart by name alone, not by the ID stack.
    char name[] = "##resize0";
    // Overwrites the last character before the terminating zero, giving "##resize0" to
    // "##resize7". One digit is enough only while indices stay below 10.
    name[sizeof(name) - 2] = static_cast<char>('0' + index);
    if (ImGui::Begin(name, nullptr, flags)) {
        ImGui::InvisibleButton("edge", ImVec2(width, height));
        // The active test keeps the resize pointer while the button is held, even when the pointer
        // has left the thin strip.
        if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(cursor_for(area.pointer));
        // Activation is reported only in the frame of the press, so one drag starts one resize.
        if (ImGui::IsItemActivated()) viewport.start_resize(area.direction);
    }
    // ImGui needs `End` after every `Begin`, whatever it returned, and the pop must match the
    // three pushes above.
    ImGui::End();
    ImGui::PopStyleVar(3);
}

}  // namespace

void draw_resize_handles(Viewport& viewport) {
    // The edges of a maximized window stay ordinary content: no handle windows are made, so clicks
    // there reach the page.
    if (viewport.is_maximized()) return;
    const ImGuiViewport* main = ImGui::GetMainViewport();
    const PanelRect panel{main->Pos.x, main->Pos.y, main->Pos.x + main->Size.x, main->Pos.y + main->Size.y};
    const auto areas = resize_areas(panel, viewport.content_scale);
    // Later windows lie above earlier ones, so the bottom-right square, made
    // last, wins over the ends of the right and bottom edges.
    for (int i = 0; i < 8; ++i) resize_area(areas[static_cast<std::size_t>(i)], i, viewport);
}

// ---------------------------------------------------------------- the frame

void draw_central_panel(AppState& state, Viewport& viewport) {
    const ImGuiViewport* main = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(main->Pos);
    ImGui::SetNextWindowSize(main->Size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    // The panel's white fill is the window loop's clear colour (panel_fill):
    // painting it again would cost a whole-window pass on software renderers.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                   ImGuiWindowFlags_NoNavFocus | ImGuiWindowFlags_NoScrollWithMouse |
                                   ImGuiWindowFlags_NoBackground;
    ImGui::Begin("##central", nullptr, flags);
    // `Begin` has already taken the three values for this window. Popping them now, not after
    // `End`, keeps the zero padding, border and rounding from reaching child windows and popups
    // made in the main frame.
    ImGui::PopStyleVar(3);

    draw_main_frame(state, viewport);
    ImGui::End();

    // Called after `End`, once the panel is complete. NoBringToFrontOnFocus above matters here:
    // without it, a click on the panel would raise it over the handles.
    draw_resize_handles(viewport);
}

void configure_toolkit() {
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing its default settings and log files to the working
    // directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
}

void update(AppState& state, Viewport& viewport) {
    // An undecorated GLFW window has no system drop shadow to switch off on
    // the first frame, so there is nothing to do for it here.
    handle_close_request(state, viewport);
    // The close request was answered first, so an exit confirmation it opened is already in the
    // state when `host_dialog` runs in this same frame.
    draw_central_panel(state, viewport);
    host_dialog(state, viewport);
    settle_after_ended_jobs(state, viewport);
    // Reads the record that `settle_after_ended_jobs` has just renewed, so a job that ended in
    // this frame no longer asks for a timed repaint.
    if (wants_job_repaint(state.jobs_running)) viewport.request_repaint_after(job_repaint_delay);
    handle_screenshot(state, viewport);
}

}  // namespace halvorine
