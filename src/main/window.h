// The native window and its event loop: GLFW with Dear ImGui over OpenGL 3.
// Idle, the loop sleeps in the window system until an event or a repaint
// deadline; after each event, and after a frame whose content changed by
// itself, it draws a few frames so that ImGui's latched presses, hover states
// and auto-sized dialogs settle.
#pragma once

#include <chrono>

#include "main/startup.h"

namespace halvorine {

// Opens the window, runs the creation step and the frame loop, and returns
// the process exit code: 0 when the window closed, the screenshot step's code
// in screenshot mode, 1 with "Error: " and the reason on standard error when
// the window could not be opened. With the environment variable
// HALVORINE_FRAME_TIMES set, frame timings go to standard error.
int run_window(StartOptions options, std::chrono::steady_clock::time_point started);

}  // namespace halvorine
