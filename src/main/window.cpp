/*
 * Runs the native window from creation to teardown, driving Dear ImGui frames only when something
 * calls for one. GLFW callbacks do nothing but raise a shared counter; the loop compares that
 * counter, a repaint deadline and the running drag to decide how many frames are owed. For a
 * frame, the loop fills a new Viewport with facts, lets the interface code run, renders, and then
 * carries out the commands left in it. Set-up order matters: GLFW, window, current OpenGL context,
 * ImGui with its backends, then the application state, with teardown running backwards.
 */
#include "main/window.h"

#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/frame.h"
#include "main/screenshot.h"
#include "main/window_geometry.h"
#include "platform/platform.h"
#include "theme/painting.h"

namespace halvorine {

namespace {

// How long a closing program waits for the benchmark to delete its test file.
constexpr std::chrono::milliseconds exit_grace{3000};

// GLFW reports errors through a callback; the last one explains a failed start.
std::string last_glfw_error;

// Kept as a string because GLFW guarantees the description only until the callback returns or the
// next error arrives.
void remember_glfw_error(int code, const char* description) {
    last_glfw_error = description ? description : "GLFW error " + std::to_string(code);
}

// ---------------------------------------------------------------- events

// Counts every input or window event, so the loop knows that something
// happened while it slept. Installed before ImGui's backend, which chains
// to the callbacks it finds.
unsigned long long event_count = 0;

// GLFW runs these callbacks on the thread that processes its events, so a plain counter needs no
// lock. What happened is irrelevant here; ImGui's backend reads the input itself.
void count_event() { ++event_count; }
void on_cursor_pos(GLFWwindow*, double, double) { count_event(); }
void on_mouse_button(GLFWwindow*, int, int, int) { count_event(); }
void on_scroll(GLFWwindow*, double, double) { count_event(); }
void on_key(GLFWwindow*, int, int, int, int) { count_event(); }
void on_char(GLFWwindow*, unsigned int) { count_event(); }
void on_focus(GLFWwindow*, int) { count_event(); }
void on_cursor_enter(GLFWwindow*, int) { count_event(); }
void on_size(GLFWwindow*, int, int) { count_event(); }
void on_refresh(GLFWwindow*) { count_event(); }
void on_close(GLFWwindow*) { count_event(); }
void on_iconify(GLFWwindow*, int) { count_event(); }
void on_maximize(GLFWwindow*, int) { count_event(); }
void on_content_scale(GLFWwindow*, float, float) { count_event(); }

// ImGui's backend replaces several of these callbacks with its own and calls the earlier ones from
// there. Installing these afterwards would cut ImGui off from its input.
void install_event_counters(GLFWwindow* window) {
    glfwSetCursorPosCallback(window, on_cursor_pos);
    glfwSetMouseButtonCallback(window, on_mouse_button);
    glfwSetScrollCallback(window, on_scroll);
    glfwSetKeyCallback(window, on_key);
    glfwSetCharCallback(window, on_char);
    glfwSetWindowFocusCallback(window, on_focus);
    glfwSetCursorEnterCallback(window, on_cursor_enter);
    glfwSetFramebufferSizeCallback(window, on_size);
    glfwSetWindowRefreshCallback(window, on_refresh);
    glfwSetWindowCloseCallback(window, on_close);
    glfwSetWindowIconifyCallback(window, on_iconify);
    glfwSetWindowMaximizeCallback(window, on_maximize);
    glfwSetWindowContentScaleCallback(window, on_content_scale);
}

// ---------------------------------------------------------------- moving and resizing

ScreenPoint pointer_on_screen(GLFWwindow* window) {
    // The cursor position is relative to the content area, so the window's position is added. A
    // window at 300 with the cursor at 40.5 gives 340.5, a value that stays comparable while the
    // window itself moves.
    int wx = 0, wy = 0;
    double cx = 0.0, cy = 0.0;
    glfwGetWindowPos(window, &wx, &wy);
    glfwGetCursorPos(window, &cx, &cy);
    return {wx + cx, wy + cy};
}

ScreenRect window_rect(GLFWwindow* window) {
    ScreenRect r;
    glfwGetWindowPos(window, &r.x, &r.y);
    glfwGetWindowSize(window, &r.width, &r.height);
    return r;
}

// GLFW 3.3 has no system move or resize, so the window follows the pointer
// itself while the primary button stays down.
struct Drag {
    enum class Kind { None, Move, Resize };
    // None means no drag is running, and the other fields then hold leftovers.
    Kind kind = Kind::None;
    ResizeDirection direction = ResizeDirection::SouthEast;
    // Geometry when the drag began; targets are computed from it, not from the previous step, so
    // rounding doesn't add up.
    ScreenRect start;
    // The last geometry asked for, which keeps an unchanged target from being sent to the window
    // system again.
    ScreenRect applied;
    // Pointer position in screen coordinates when the drag began.
    ScreenPoint grab;
};

// A drag already running keeps its start values, so repeated commands can't shift its origin. The
// button is checked again because it may have been released by the time the frame's commands are
// carried out.
void begin_drag(Drag& drag, GLFWwindow* window, Drag::Kind kind, ResizeDirection direction) {
    if (drag.kind != Drag::Kind::None) return;
    if (glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) != GLFW_PRESS) return;
    drag.kind = kind;
    drag.direction = direction;
    drag.start = window_rect(window);
    drag.applied = drag.start;
    drag.grab = pointer_on_screen(window);
}

// Returns whether the window's size changed, which needs a new frame; a move
// alone does not.
bool follow_drag(Drag& drag, GLFWwindow* window, int min_width, int min_height) {
    if (drag.kind == Drag::Kind::None) return false;
    // The release is noticed here by asking for the button's state; the window stays at the last
    // geometry applied.
    if (glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) != GLFW_PRESS) {
        drag.kind = Drag::Kind::None;
        return false;
    }
    const ScreenPoint pointer = pointer_on_screen(window);
    const ScreenRect target = drag.kind == Drag::Kind::Move
                                  ? moved_window(drag.start, drag.grab, pointer)
                                  : resized_window(drag.start, drag.direction, drag.grab, pointer, min_width,
                                                   min_height);
    if (target == drag.applied) return false;
    // Size and position are compared separately, since dragging a west or north edge can change
    // both while a plain move changes only the position.
    const bool resized = target.width != drag.applied.width || target.height != drag.applied.height;
    if (resized) glfwSetWindowSize(window, target.width, target.height);
    if (target.x != drag.applied.x || target.y != drag.applied.y) glfwSetWindowPos(window, target.x, target.y);
    drag.applied = target;
    return resized;
}

// ---------------------------------------------------------------- frames

CapturedFrame read_back_buffer(GLFWwindow* window) {
    int width = 0, height = 0;
    // Pixels are counted in the framebuffer's size, which can differ from the window's size in
    // screen coordinates.
    glfwGetFramebufferSize(window, &width, &height);
    // A minimised window can have a framebuffer of zero size. The empty frame tells the caller to
    // skip the delivery.
    if (width <= 0 || height <= 0) return {};
    // Widened before multiplying, so the product isn't formed in int. A frame of 1905 by 1335
    // needs 10,172,700 bytes.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Rows follow each other without padding, as the buffer's size assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL hands over the bottom row first, while CapturedFrame starts at the top.
    return frame_from_bottom_up_rows(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                     pixels);
}

double milliseconds_between(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Rounds to the nearest pixel: 1060 points at a scale of 1.25 become 1325.
int scaled(int points, float scale) { return static_cast<int>(std::lround(points * scale)); }

// The returned 1 is the process exit code, so a failing step can return this call directly.
int fail_to_start(const std::string& reason) {
    std::fprintf(stderr, "Error: %s\n", reason.c_str());
    std::fflush(stderr);
    return 1;
}

std::string glfw_reason(const char* fallback) { return last_glfw_error.empty() ? fallback : last_glfw_error; }

}  // namespace

int run_window(StartOptions options, std::chrono::steady_clock::time_point started) {
    const bool timing = platform::get_env("HALVORINE_FRAME_TIMES").has_value();
    // Read before the options are moved into the state further down.
    const WindowOptions window_opts = window_options(options.screenshot_path.has_value());

    // GLFW accepts this callback before it is initialised, and only then can a failing glfwInit
    // leave its reason.
    glfwSetErrorCallback(remember_glfw_error);
    if (!glfwInit()) return fail_to_start(glfw_reason("o sistema de janelas não pôde ser iniciado"));

    // Hints affect only windows created after them, so all of them come before glfwCreateWindow.
    glfwWindowHint(GLFW_DECORATED, window_opts.decorated ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_FOCUSED, window_opts.activate ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_FOCUS_ON_SHOW, window_opts.activate ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, window_opts.app_id.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, window_opts.app_id.c_str());
    // Shown only once it has its final size, icon and stacking level.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);

    GLFWwindow* window =
        glfwCreateWindow(window_opts.width, window_opts.height, window_opts.title.c_str(), nullptr, nullptr);
    if (!window) {
        // Copied before glfwTerminate, so an error reported during the teardown can't replace the
        // reason.
        const std::string reason = glfw_reason("a janela não pôde ser criada");
        glfwTerminate();
        return fail_to_start(reason);
    }

    float scale = 1.0f, scale_y = 1.0f;
    glfwGetWindowContentScale(window, &scale, &scale_y);
    // Written as a negated comparison so that NaN falls back to 1 as well as zero and negative
    // values.
    if (!(scale > 0.0f)) scale = 1.0f;
    const int min_width = scaled(window_opts.min_width, scale);
    const int min_height = scaled(window_opts.min_height, scale);
    // The window was created with the unscaled numbers because its content scale is known only
    // once it exists. At a scale of 1.5, 1270 by 890 becomes 1905 by 1335.
    if (scale != 1.0f)
        glfwSetWindowSize(window, scaled(window_opts.width, scale), scaled(window_opts.height, scale));
    glfwSetWindowSizeLimits(window, min_width, min_height, GLFW_DONT_CARE, GLFW_DONT_CARE);

    const IconPixels icon = window_icon();
    // GLFW reads width times height times four bytes whatever the buffer holds, so a buffer of
    // another length is skipped. It copies the pixels before returning, so the local icon may go
    // afterwards.
    if (icon.rgba.size() == static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4) {
        GLFWimage image{icon.width, icon.height, const_cast<unsigned char*>(icon.rgba.data())};
        glfwSetWindowIcon(window, 1, &image);
    }

    // The swap interval and ImGui's OpenGL backend both act on the current context, so this has to
    // come first.
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    install_event_counters(window);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    configure_toolkit();
    const bool glfw_backend = ImGui_ImplGlfw_InitForOpenGL(window, true);
    if (!glfw_backend || !ImGui_ImplOpenGL3_Init(nullptr)) {
        // Only a backend that started may be shut down; the OpenGL one needs no shutdown here
        // because it is tried last.
        if (glfw_backend) ImGui_ImplGlfw_Shutdown();
        ImGui::DestroyContext();
        glfwDestroyWindow(window);
        glfwTerminate();
        return fail_to_start("o OpenGL 3 não pôde ser iniciado");
    }

    if (timing) {
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        std::fprintf(stderr, "renderer: %s\nwindow and OpenGL ready %.1f ms after start\n", renderer ? renderer : "?",
                     milliseconds_between(started, std::chrono::steady_clock::now()));
    }

    // Needs the ImGui context created above, and takes over the options.
    AppState state = create_app(std::move(options), scale);
    if (timing)
        std::fprintf(stderr, "fonts and state ready %.1f ms after start\n",
                     milliseconds_between(started, std::chrono::steady_clock::now()));

    glfwShowWindow(window);
    if (window_opts.always_on_bottom) platform::set_window_bottom(window);

    Drag drag;
    std::optional<double> repaint_at;
    // The first frames are owed from the start, so they don't wait for an event.
    int frames_due = frames_per_event;
    // Events counted during set-up are taken as seen, since the frames already owed cover them.
    unsigned long long events_seen = event_count;
    std::uint64_t completed_frames = 0;
    std::optional<int> exit_code;
    bool close_accepted = false;

    while (!exit_code && !close_accepted) {
        // While the window follows the pointer it asks where the pointer is on
        // its own: the window moves with it, so the pointer may not move
        // relative to the window and GLFW reports no motion.
        const WaitPlan plan = plan_wait(glfwGetTime(), repaint_at, frames_due, drag.kind != Drag::Kind::None);
        // Callbacks run inside these calls, so the counter is compared only afterwards.
        switch (plan.kind) {
            case WaitPlan::Kind::Poll: glfwPollEvents(); break;
            case WaitPlan::Kind::Timeout: glfwWaitEventsTimeout(plan.seconds); break;
            case WaitPlan::Kind::Forever: glfwWaitEvents(); break;
        }
        // Several events in one wake-up still owe three frames, not three each: max tops the count
        // up instead of adding to it.
        if (event_count != events_seen || glfwWindowShouldClose(window)) {
            events_seen = event_count;
            frames_due = std::max(frames_due, frames_per_event);
        }
        if (repaint_at && glfwGetTime() >= *repaint_at) {
            // Cleared when it falls due; otherwise the passed deadline would make each later wait
            // a mere poll.
            repaint_at.reset();
            frames_due = std::max(frames_due, 1);
        }
        if (follow_drag(drag, window, min_width, min_height)) frames_due = std::max(frames_due, 1);
        if (frames_due == 0) continue;  // woken without an event, before the deadline

        // Built anew for each frame, so no command outlives the frame that gave it.
        Viewport viewport;
        viewport.close_requested = glfwWindowShouldClose(window) == GLFW_TRUE;
        viewport.maximized = glfwGetWindowAttrib(window, GLFW_MAXIMIZED) == GLFW_TRUE;
        viewport.completed_frames = completed_frames;
        viewport.content_scale = scale;

        const auto frame_start = std::chrono::steady_clock::now();
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        ImGui::NewFrame();
        update(state, viewport);
        ImGui::Render();
        const auto built = std::chrono::steady_clock::now();

        int fb_width = 0, fb_height = 0;
        glfwGetFramebufferSize(window, &fb_width, &fb_height);
        glViewport(0, 0, fb_width, fb_height);
        glClearColor(panel_fill[0], panel_fill[1], panel_fill[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        // Read before the swap, because the back buffer's content is undefined after it.
        if (viewport.screenshot_delivery) {
            CapturedFrame frame = read_back_buffer(window);
            if (!frame.pixels.empty()) viewport.screenshot_delivery(std::move(frame));
        }
        // Waits for the graphics work to finish, so that the render time covers more than issuing
        // the commands. Without timing this stall is avoided.
        if (timing) glFinish();
        const auto rendered = std::chrono::steady_clock::now();
        glfwSwapBuffers(window);
        ++completed_frames;
        frames_due = frames_due_after_frame(frames_due, viewport.settle_command);

        if (timing) {
            if (completed_frames == 1)
                std::fprintf(stderr, "first frame presented %.1f ms after start\n",
                             milliseconds_between(started, std::chrono::steady_clock::now()));
            std::fprintf(stderr, "frame %llu: build %.3f ms, render %.3f ms\n",
                         static_cast<unsigned long long>(completed_frames), milliseconds_between(frame_start, built),
                         milliseconds_between(built, rendered));
        }

        // Commands, in the order that keeps them meaningful.
        if (viewport.exit_code) {
            // Takes precedence over a close request in the same frame and leaves without
            // stop_jobs_for_exit.
            exit_code = viewport.exit_code;
            break;
        }
        // A close request goes through unless this very frame cancelled it.
        if (viewport.close_requested && !viewport.cancel_close_command) {
            close_accepted = true;
            break;
        }
        if (viewport.cancel_close_command) glfwSetWindowShouldClose(window, GLFW_FALSE);
        if (viewport.close_command) {
            // Seen as a close request by the next frame, which passes it through the close handling.
            glfwSetWindowShouldClose(window, GLFW_TRUE);
            // Setting the flag raises no event, so without an owed frame the loop could sleep with
            // the request unseen.
            frames_due = std::max(frames_due, 1);
        }
        if (viewport.minimize_command) glfwIconifyWindow(window);
        if (viewport.maximize_command) {
            if (*viewport.maximize_command) {
                glfwMaximizeWindow(window);
            } else {
                glfwRestoreWindow(window);
            }
        }
        // A move ignores the direction; any value would do.
        if (viewport.move_command) begin_drag(drag, window, Drag::Kind::Move, ResizeDirection::SouthEast);
        if (viewport.resize_command) begin_drag(drag, window, Drag::Kind::Resize, *viewport.resize_command);
        if (viewport.repaint_delay) {
            const double at = glfwGetTime() + *viewport.repaint_delay;
            // The earlier deadline wins. With 10.2 pending, a request for 0.5 seconds made at 10.0
            // yields 10.5 and leaves 10.2 in place.
            repaint_at = repaint_at ? std::min(*repaint_at, at) : at;
        }
    }

    if (close_accepted) {
        // Hidden first, so the window is gone while the jobs are being stopped.
        glfwHideWindow(window);
        stop_jobs_for_exit(state, exit_grace);
    }

    // The backends go before the ImGui context they belong to, and the OpenGL objects are released
    // while the window's context still exists.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    glfwTerminate();
    return exit_code.value_or(0);
}

}  // namespace halvorine
