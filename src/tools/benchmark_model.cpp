/*
 * Turns the benchmark's settings, job state and results into plain values for display, without
 * drawing anything. Of these functions only apply_benchmark_button changes the application state:
 * it stops the running job or starts a new one. For the chart, benchmark_chart works out the plot
 * area and the top of the scale, and benchmark_chart_points needs those same two values for its
 * curves to agree with the grid.
 */
#include <algorithm>
#include <charconv>
#include <cmath>

#include "disks/names.h"
#include "jobs/benchmark.h"
#include "tools/benchmark_page.h"

namespace halvorine {

namespace {

// std::to_chars never looks at the C locale; it rounds the exact binary value
// to nearest, ties to even.
std::string fixed(double value, int decimals) {
    // The largest double has 309 digits before the point, so with a sign and the few decimals used
    // here 400 characters are enough.
    std::array<char, 400> buffer{};
    auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    if (error != std::errc{}) return "?";
    return std::string(buffer.data(), end);
}

}  // namespace

// ---------------------------------------------------------------- settings

std::uint64_t benchmark_file_size(std::uint64_t index) {
    // An index past the end gives the last size instead of reading outside the table.
    return benchmark_file_sizes[std::min<std::uint64_t>(index, benchmark_file_sizes.size() - 1)];
}

std::string benchmark_size_text(std::uint64_t index) { return format_size(benchmark_file_size(index)); }

// These texts are written out by hand and do not follow benchmark_file_sizes; a change to that
// table has to be repeated here, in the same order.
std::vector<std::string> benchmark_size_choices() {
    return {fixed(64, 2) + " MB", fixed(256, 2) + " MB", fixed(1, 2) + " GB", fixed(4, 2) + " GB"};
}

// ---------------------------------------------------------------- controls

BenchmarkControls benchmark_controls(const AppState& state) {
    BenchmarkControls controls;
    // No job at all counts as not running.
    controls.running = state.benchmark_job && state.benchmark_job->is_running();
    controls.settings_enabled = !controls.running;
    controls.button_text = controls.running ? "Parar" : "Iniciar";
    controls.button_enabled = !state.demo_shown && state.benchmark_letter.has_value();
    return controls;
}

void apply_benchmark_button(AppState& state, const std::vector<LetteredVolume>& volumes,
                            const BenchmarkStarter& start) {
    if (state.demo_shown) return;
    if (state.benchmark_job && state.benchmark_job->is_running()) {
        // This only asks the job to stop. The handle stays, so the job can still be queried until
        // a new start replaces it.
        state.benchmark_job->request_stop();
        return;
    }
    if (!state.benchmark_letter) return;
    const char letter = *state.benchmark_letter;
    // Stays empty when the letter is not among the volumes; the job is started all the same,
    // without a known free space.
    std::optional<std::uint64_t> free;
    if (const LetteredVolume* volume = find_volume(volumes, letter)) free = volume->free;
    // Replacing the handle releases the old one, which asks its job to stop.
    state.benchmark_job = start(letter, benchmark_file_size(state.benchmark_size), free);
}

// ---------------------------------------------------------------- below the controls

BenchmarkStatusLines benchmark_status_lines(bool has_job, bool running, const BenchmarkState& copy) {
    BenchmarkStatusLines lines;
    if (!has_job) return lines;
    lines.status = copy.status;
    if (running) {
        lines.progress_bar = true;
        // A NaN would slip through clamp; the bar then shows empty.
        lines.progress = std::isnan(copy.progress) ? 0.0f : std::clamp(copy.progress, 0.0f, 1.0f);
    } else {
        // Once the job is no longer running, the label takes the place of the bar, but only if
        // there is text to show.
        lines.status_label = !copy.status.empty();
    }
    lines.error = copy.error;
    return lines;
}

// ---------------------------------------------------------------- chart

float benchmark_chart_height(float available_height) { return std::clamp(available_height - 200.0f, 160.0f, 320.0f); }

// The margins hold the grid labels on the left, the legend above and the block sizes below. A 600
// × 300 chart at the origin gets a plot from (70, 32) to (576, 272).
ViewRect benchmark_plot_rect(const ViewRect& chart) {
    return {chart.x0 + 70.0f, chart.y0 + 32.0f, chart.x1 - 24.0f, chart.y1 - 28.0f};
}

// Starting from 100 keeps the scale above zero even with no rows, which matters because
// benchmark_chart_points divides by it. The factor leaves a tenth of headroom: a fastest speed of
// 200 gives 220.
double benchmark_scale_top(const std::vector<BenchmarkRow>& rows) {
    double top = 100.0;
    for (const BenchmarkRow& row : rows)
        for (const BenchmarkSeries& series : benchmark_series) {
            const double speed = row.*series.speed;
            if (!std::isnan(speed)) top = std::max(top, speed);
        }
    return 1.1 * top;
}

// Whole units only, since the division drops any remainder: 4096 gives "4 KB" and 1048576 gives "1
// MB".
std::string block_size_label(std::uint64_t block_size) {
    if (block_size < 1048576) return std::to_string(block_size / 1024) + " KB";
    return std::to_string(block_size / 1048576) + " MB";
}

BenchmarkChart benchmark_chart(const ViewRect& chart, const std::vector<BenchmarkRow>& rows) {
    BenchmarkChart result;
    result.plot = benchmark_plot_rect(chart);
    result.scale_top = benchmark_scale_top(rows);
    const ViewRect& plot = result.plot;
    for (std::size_t s = 0; s < benchmark_series.size(); ++s) {
        const float x = plot.x0 + 180.0f * float(s);
        result.legend[s] = {{x, chart.y0 + 11.0f, x + 12.0f, chart.y0 + 21.0f},
                            {x + 18.0f, chart.y0 + 16.0f},
                            benchmark_series[s].colour,
                            benchmark_series[s].legend};
    }
    // Lines run from the bottom up because y grows downwards; a top of 220 labels them 0, 55, 110,
    // 165 and 220.
    for (int k = 0; k <= 4; ++k) {
        const float y = plot.y1 - plot.height() * float(k) / 4.0f;
        result.grid_y[std::size_t(k)] = y;
        result.grid_labels[std::size_t(k)] = {{plot.x0 - 8.0f, y}, fixed(result.scale_top * k / 4.0, 0) + " MB/s"};
    }
    // The step of a fifth of the width must match the one in benchmark_chart_points, or points and
    // labels drift apart.
    for (std::size_t i = 0; i < benchmark_block_sizes.size(); ++i)
        result.block_labels[i] = {{plot.x0 + plot.width() * float(i) / 5.0f, plot.y1 + 14.0f},
                                  block_size_label(benchmark_block_sizes[i])};
    return result;
}

std::vector<ViewPoint> benchmark_chart_points(const std::vector<BenchmarkRow>& rows, const BenchmarkSeries& series,
                                              const ViewRect& plot, double scale_top) {
    std::vector<ViewPoint> points;
    points.reserve(rows.size());
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const double speed = rows[n].*series.speed;
        // The column comes from the row's position, not its block size, so rows have to arrive in
        // the order of benchmark_block_sizes. With a top of 220, a speed of 110 lands halfway up.
        points.push_back({plot.x0 + plot.width() * float(n) / 5.0f,
                          plot.y1 - plot.height() * float(speed / scale_top)});
    }
    return points;
}

// ---------------------------------------------------------------- results grid

std::vector<std::array<std::string, 5>> benchmark_result_rows(const std::vector<BenchmarkRow>& rows) {
    std::vector<std::array<std::string, 5>> cells;
    cells.reserve(rows.size());
    for (const BenchmarkRow& row : rows)
        cells.push_back({block_size_label(row.block_size), fixed(row.sequential_read, 1),
                         fixed(row.sequential_write, 1), fixed(row.random_read, 1), fixed(row.random_write, 1)});
    return cells;
}

}  // namespace halvorine
