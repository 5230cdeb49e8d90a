// Start-up and window stand-ins: arguments are already UTF-8 bytes, and X11
// without a window manager has no stacking level to ask for.
#include "platform/platform.h"

namespace halvorine::platform {

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}

void set_window_bottom(void* glfw_window) { (void)glfw_window; }

}  // namespace halvorine::platform
