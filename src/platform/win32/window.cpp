/*
 * Takes the program's arguments from the Windows command line as UTF-8, and sends a GLFW window
 * behind the others. Without the GLFW headers the second does nothing.
 */
#include <windows.h>
#include <shellapi.h>

#include "platform/platform.h"
#include "platform/win32/text.h"

// GLFW hands out the native window only through its native-access header.
#if __has_include(<GLFW/glfw3.h>)
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#define HV_HAVE_GLFW 1
#endif

namespace halvorine::platform {

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        // Entry 0 is the program name and is skipped, as in the argv fallback below.
        for (int i = 1; i < count; ++i) arguments.push_back(win32::to_utf8(wide[i]));
        LocalFree(wide);
        return arguments;
    }
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}

void set_window_bottom(void* glfw_window) {
#ifdef HV_HAVE_GLFW
    if (!glfw_window) return;
    HWND window = glfwGetWin32Window(static_cast<GLFWwindow*>(glfw_window));
    // The flags make the zero position and size ignored and leave the window's activation
    // unchanged.
    if (window) SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
#else
    (void)glfw_window;
#endif
}

}  // namespace halvorine::platform
