#include <chrono>

#include "main/startup.h"
#include "main/window.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    using namespace halvorine;
    const auto started = std::chrono::steady_clock::now();
    const std::vector<std::string> arguments = platform::command_line_arguments(argc, argv);
    // A declined prompt is not reported: the program then runs unelevated.
    if (asks_for_elevation(arguments) && !platform::is_elevated() && platform::relaunch_elevated()) return 0;
    return run_window(parse_arguments(arguments), started);
}
