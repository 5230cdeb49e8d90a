// The surface-test window: the quick/complete choice, the 600-cell grid of
// block states, the counter line and Iniciar/Parar and Fechar. What it shows
// is built from the payload and a copy of the job's state taken under its
// lock; a click is applied to the payload by a plain function.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "jobs/surface_test.h"
#include "theme/palette.h"

namespace halvorine {

inline constexpr std::size_t surface_grid_columns = 30;
inline constexpr std::size_t surface_grid_rows = 20;
inline constexpr float surface_grid_height = 300.0f;  // logical points
inline constexpr float surface_cell_gap = 2.0f;

inline constexpr Rgb surface_not_read_grey{224, 224, 224};
inline constexpr Rgb surface_slow_orange{224, 164, 48};

Rgb block_colour(BlockStatus status);

struct SurfaceTestView {
    bool running = false;       // a job is attached and has not reported done
    bool mode_enabled = true;   // the quick/complete choice
    std::array<Rgb, surface_block_count> cells{};
    std::optional<std::string> counter{};  // with a job
    std::optional<std::string> message{};  // the job's message, in error red
    std::optional<std::string> hint{};     // without a job
    std::vector<ButtonEntry> buttons{};    // "Iniciar"/"Parar", then "Fechar"
};

SurfaceTestView surface_test_view(const SurfaceTestDialog& dialog, bool demo_shown);

// A cell of the grid, relative to the grid's top-left corner, in pixels:
// `grid_width` wide, 15 points per row at `scale`, with the 2-point gap on the
// right and below.
struct GridCell {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const GridCell&) const = default;
};
GridCell surface_cell(std::size_t block, float grid_width, float scale);

// Starts a test with the dialog's values; tests hand in a fake.
using SurfaceJobStarter = std::function<JobHandle<SurfaceTestState>(const SurfaceTestInput&)>;

SurfaceTestInput surface_test_input(const SurfaceTestDialog& dialog);

// Applies a click on the button row as `view` showed it: the first entry
// stops a running test or starts a new one (the old job released first), the
// second closes the window. A disabled entry does nothing.
DialogOutcome surface_test_click(SurfaceTestDialog& dialog, const SurfaceTestView& view,
                                 std::optional<std::size_t> button, const SurfaceJobStarter& start);
DialogOutcome surface_test_click(SurfaceTestDialog& dialog, const SurfaceTestView& view,
                                 std::optional<std::size_t> button);

// The two radio buttons of the read mode.
void draw_surface_mode_choice(bool& complete_read, bool enabled);

}  // namespace halvorine
