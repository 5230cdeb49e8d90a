// What the benchmark page shows, worked out from the application state and
// one frame's copy of the job's state; the ImGui code in benchmark_page.cpp
// only draws it. Chart geometry is in logical points.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/benchmark_state.h"
#include "jobs/job_handle.h"
#include "main/app_state.h"
#include "main_view/frame_model.h"
#include "main_view/view_rect.h"
#include "theme/palette.h"
#include "tools/tool_pages.h"

namespace halvorine {

// ---------------------------------------------------------------- settings

inline constexpr std::array<std::uint64_t, 4> benchmark_file_sizes{67108864ull, 268435456ull, 1073741824ull,
                                                                   4294967296ull};

// The bytes of a size index; an index past the list means the last size.
std::uint64_t benchmark_file_size(std::uint64_t index);
// The closed size combo's text: format_size of the chosen size.
std::string benchmark_size_text(std::uint64_t index);
// The open list: "64.00 MB", "256.00 MB", "1.00 GB", "4.00 GB".
std::vector<std::string> benchmark_size_choices();

// ---------------------------------------------------------------- controls

struct BenchmarkControls {
    bool running = false;
    bool settings_enabled = true;
    std::string button_text;  // "Parar" while the job runs, else "Iniciar"
    bool button_enabled = false;
};

BenchmarkControls benchmark_controls(const AppState& state);

using BenchmarkStarter =
    std::function<JobHandle<BenchmarkState>(char letter, std::uint64_t size, std::optional<std::uint64_t> free)>;

// A click on the start/stop button: nothing with the sample disks shown; a
// running job is asked to stop (its handle stays until it reports done);
// otherwise, with a letter chosen, a new job replaces the old handle.
void apply_benchmark_button(AppState& state, const std::vector<LetteredVolume>& volumes,
                            const BenchmarkStarter& start);

// ---------------------------------------------------------------- below the controls

struct BenchmarkStatusLines {
    bool progress_bar = false;   // the bar, with `status` written on it
    float progress = 0.0f;       // clamped to 0..1
    bool status_label = false;   // `status` as a plain label
    std::string status;
    std::optional<std::string> error;  // in error red
};

// `copy` is this frame's copy of the job's state; without a handle nothing shows.
BenchmarkStatusLines benchmark_status_lines(bool has_job, bool running, const BenchmarkState& copy);

// ---------------------------------------------------------------- chart

struct BenchmarkSeries {
    double BenchmarkRow::*speed;
    Rgb colour;
    std::string_view legend;
};

inline constexpr Rgb benchmark_orange{224, 122, 31};
inline constexpr Rgb benchmark_purple{142, 78, 198};

inline const std::array<BenchmarkSeries, 4> benchmark_series{{
    {&BenchmarkRow::sequential_read, palette::accent_blue, "Leitura sequencial"},
    {&BenchmarkRow::sequential_write, benchmark_orange, "Gravação sequencial"},
    {&BenchmarkRow::random_read, palette::success_green, "Leitura aleatória"},
    {&BenchmarkRow::random_write, benchmark_purple, "Gravação aleatória"},
}};

// The available height − 200, clamped to 160..320.
float benchmark_chart_height(float available_height);
// The chart inset by 70 left, 32 top, 24 right and 28 bottom.
ViewRect benchmark_plot_rect(const ViewRect& chart);
// 1.1 × the largest of 100 and every speed (not-a-number ignored).
double benchmark_scale_top(const std::vector<BenchmarkRow>& rows);

struct ChartText {
    ViewPoint at;  // grid labels: right edge and vertical centre; block labels: centre
    std::string text;
};

struct ChartLegendEntry {
    ViewRect swatch;
    ViewPoint text_at;  // left edge, vertical centre
    Rgb colour;
    std::string_view text;
};

struct BenchmarkChart {
    ViewRect plot;
    double scale_top = 110.0;
    std::array<ChartLegendEntry, 4> legend;
    std::array<float, 5> grid_y{};        // k = 0..4, from the bottom up
    std::array<ChartText, 5> grid_labels;  // "{:.0} MB/s"
    std::array<ChartText, 6> block_labels;
};

BenchmarkChart benchmark_chart(const ViewRect& chart, const std::vector<BenchmarkRow>& rows);

// "{} KB" below 1 MiB, else "{} MB".
std::string block_size_label(std::uint64_t block_size);

// Row n's point of one series: x = plot left + plot width × n ÷ 5,
// y = plot bottom − plot height × speed ÷ scale top.
std::vector<ViewPoint> benchmark_chart_points(const std::vector<BenchmarkRow>& rows, const BenchmarkSeries& series,
                                              const ViewRect& plot, double scale_top);

// ---------------------------------------------------------------- results grid

inline constexpr std::array<std::string_view, 5> benchmark_result_header{
    "Bloco", "Leitura seq. (MB/s)", "Gravação seq. (MB/s)", "Leitura aleat. (MB/s)", "Gravação aleat. (MB/s)"};

// One row of cells per measured block size: its label and four "{:.1}" speeds.
std::vector<std::array<std::string, 5>> benchmark_result_rows(const std::vector<BenchmarkRow>& rows);

}  // namespace halvorine
