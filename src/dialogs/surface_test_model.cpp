/*
 * Turns a surface-test dialog and its job into what one frame shows, and a button click back into
 * a change of the dialog. surface_test_view copies the job's state in a single read and works out
 * colours, counter, message and buttons from the copy. surface_test_click is given that same view,
 * so a click means what the button said when drawn, even if the test has ended since. The starter
 * is passed in, and a shorter overload supplies the real one.
 */
#include <utility>

#include "dialogs/surface_test_window.h"

namespace halvorine {

Rgb block_colour(BlockStatus status) {
    switch (status) {
        case BlockStatus::NotRead: return surface_not_read_grey;
        case BlockStatus::Ok: return palette::success_green;
        case BlockStatus::Slow: return surface_slow_orange;
        case BlockStatus::Error: return palette::error_red;
    }
    // Reached only by a value outside the four cases, which is painted as not read.
    return surface_not_read_grey;
}

namespace {

// What the window draws of the job, copied once per frame under its lock.
struct JobCopy {
    // Held by value, so the colours and texts can be worked out after the lock is released.
    std::array<BlockStatus, surface_block_count> blocks{};
    std::optional<std::string> message;
    std::uint64_t blocks_done = 0;
    std::uint64_t errors = 0;
};

// For 12 blocks and 1 error: "Verificados: 12/600   •   Com erro de leitura: 1".
std::string counter_line(std::uint64_t done, std::uint64_t errors) {
    return "Verificados: " + std::to_string(done) + "/" + std::to_string(surface_block_count) +
           "   •   Com erro de leitura: " + std::to_string(errors);
}

}  // namespace

SurfaceTestView surface_test_view(const SurfaceTestDialog& dialog, bool demo_shown) {
    SurfaceTestView view;
    // The dialog may hold no handle, or a handle without a job; both count as no test and show the
    // hint.
    const bool has_job = dialog.job.has_value() && dialog.job->has_job();
    // Read before the state is copied. The other way round, a test ending in between would be
    // shown as ended with a copy from before its end.
    view.running = has_job && dialog.job->is_running();
    view.mode_enabled = !view.running;
    view.cells.fill(surface_not_read_grey);
    if (has_job) {
        const JobCopy copy = dialog.job->read([](const SurfaceTestState& state) {
            return JobCopy{state.blocks, state.message, state.blocks_done, state.errors};
        });
        for (std::size_t i = 0; i < surface_block_count; ++i) view.cells[i] = block_colour(copy.blocks[i]);
        view.counter = counter_line(copy.blocks_done, copy.errors);
        view.message = copy.message;
    } else {
        view.hint =
            "Verde: leitura normal. Laranja: lenta. Vermelho: erro. O teste apenas lê o disco e precisa de "
            "privilégios de administrador.";
    }
    // surface_test_click relies on this order: 0 starts or stops, 1 closes. `demo_shown` disables
    // the first and leaves "Fechar" usable.
    view.buttons = {{view.running ? "Parar" : "Iniciar", true, !demo_shown}, {"Fechar", false, true}};
    return view;
}

// `grid_width` is already in pixels, so only the height and the gap are scaled. Block 31 in a 600
// pixel grid at scale 1 is column 1, row 1, with cells of 20 by 15: it spans x 20 to 38 and y 15
// to 28, the last 2 pixels being the gap.
GridCell surface_cell(std::size_t block, float grid_width, float scale) {
    const float width = grid_width / static_cast<float>(surface_grid_columns);
    const float height = surface_grid_height / static_cast<float>(surface_grid_rows) * scale;
    const float column = static_cast<float>(block % surface_grid_columns);
    const float row = static_cast<float>(block / surface_grid_columns);
    const float gap = surface_cell_gap * scale;
    return {column * width, row * height, (column + 1) * width - gap, (row + 1) * height - gap};
}

SurfaceTestInput surface_test_input(const SurfaceTestDialog& dialog) {
    SurfaceTestInput input;
    input.range_size = dialog.range_size;
    input.range_start = dialog.range_start;
    input.disk_number = dialog.disk_number;
    input.bytes_per_sector = dialog.bytes_per_sector;
    input.complete_read = dialog.complete_read;
    return input;
}

DialogOutcome surface_test_click(SurfaceTestDialog& dialog, const SurfaceTestView& view,
                                 std::optional<std::size_t> button, const SurfaceJobStarter& start) {
    // Empty when nothing was clicked or the clicked entry was disabled in this view.
    const std::optional<std::size_t> entry = accepted_click(view.buttons, button);
    if (!entry) return {};
    if (*entry == 1) return DialogOutcome::Close{};
    if (view.running) {
        // The handle stays, so the blocks read so far stay on the grid.
        if (dialog.job) dialog.job->request_stop();
        return {};
    }
    // The old job is released before the new one starts, so the dialog does not hold two. Its
    // results leave the grid with it, from the next view on.
    release_surface_test_job(dialog.job);
    dialog.job = start(surface_test_input(dialog));
    return {};
}

DialogOutcome surface_test_click(SurfaceTestDialog& dialog, const SurfaceTestView& view,
                                 std::optional<std::size_t> button) {
    return surface_test_click(dialog, view, button, [](const SurfaceTestInput& input) {
        return start_surface_test_job(input.disk_number, input.range_start, input.range_size,
                                      input.bytes_per_sector, input.complete_read);
    });
}

}  // namespace halvorine
