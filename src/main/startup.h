// The program's start: the command line, the window options and the creation
// step that builds the application state and opens the screen named by
// "--view". Parsing and the window options are pure; `create_app` needs a
// current ImGui context.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disks/model.h"
#include "main/app_state.h"

namespace halvorine {

// What the command line asks for. Moved into the application state by the
// creation step.
struct StartOptions {
    std::optional<std::string> screenshot_path;  // present: screenshot mode
    std::optional<std::string> view;             // name of the screen to open
    bool demo = false;                           // show the sample disks only
};

// The arguments after the program path, compared byte for byte. The first
// "--screenshot" and the first "--view" take the next argument, whatever it
// is; a trailing one is ignored. "--demo" counts wherever it stands, even as
// another option's value. Everything else (such as "--no-elevate") is ignored.
StartOptions parse_arguments(const std::vector<std::string>& arguments);

// Only a start without any argument asks to be restarted with administrator
// rights; the restart itself passes "--no-elevate", so it never asks again.
bool asks_for_elevation(const std::vector<std::string>& arguments);

inline constexpr const char* application_name = "Halvorine";

// Options of the native window, in logical points.
struct WindowOptions {
    std::string title = application_name;
    std::string app_id = application_name;
    int width = 1270;
    int height = 890;
    int min_width = 1060;
    int min_height = 660;
    bool decorated = false;         // the program draws its own title bar and edges
    bool activate = true;           // take the focus when shown
    bool always_on_bottom = false;  // stay below every other window
};

// A screenshot run must not steal the focus or cover the user's windows.
WindowOptions window_options(bool screenshot_mode);

// The partition a "--view" screen acts on: the first lettered partition of
// the planned disks (in list order) that is neither the boot volume nor the
// system partition. Free areas carry no letter, so they never are.
struct ViewTarget {
    std::uint32_t disk = 0;
    std::uint64_t id = 0;
    friend bool operator==(const ViewTarget&, const ViewTarget&) = default;
};
std::optional<ViewTarget> find_view_target(const std::vector<Disk>& planned);

// The size the "--view" sample split keeps: half way between the smallest
// size the partition may keep and its size, rounded down to a whole MiB.
std::uint64_t sample_kept_size(const Partition& target);

// Applies a "--view" name to a freshly built state. Unknown names, and names
// whose target does not exist, change nothing.
void apply_view(AppState& state, const std::string& view);

// The creation step: fonts and style at the window's content scale, the
// application state, then the "--view" screen.
AppState create_app(StartOptions options, float content_scale);

}  // namespace halvorine
