/*
 * Checks the benchmark page without running a benchmark: the size choices, the start and stop
 * button, the status lines, the chart geometry and the result cells. The button tests pass in a
 * fake starter that records its arguments and returns a job handle whose flags the test controls,
 * so the test plays the part of the worker. The chart and result tests call plain functions on
 * fixed rows and compare coordinates and text.
 */
#include "tools/benchmark_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "main_view/fixture.h"

namespace halvorine {
namespace {

TEST(BenchmarkSizes, ChoicesAndClosedText) {
    EXPECT_EQ(benchmark_size_choices(), (std::vector<std::string>{"64.00 MB", "256.00 MB", "1.00 GB", "4.00 GB"}));
    for (std::uint64_t i = 0; i < 4; ++i) EXPECT_EQ(benchmark_size_text(i), benchmark_size_choices()[i]);
    EXPECT_EQ(benchmark_file_size(0), 64 * MiB);
    EXPECT_EQ(benchmark_file_size(3), 4 * GiB);
    // An index past the end falls back to the last choice instead of reading outside the list.
    EXPECT_EQ(benchmark_file_size(17), 4 * GiB);
}

// A job handle whose done flag the test sets; the stop flag is readable.
struct TestJob {
    // The handle shares these three objects with the test, so a flag or status set here is seen
    // through a handle given out earlier, and a stop request made through the handle can be read
    // back here.
    std::shared_ptr<JobShared<BenchmarkState>> shared = std::make_shared<JobShared<BenchmarkState>>();
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
    JobHandle<BenchmarkState> handle() const { return JobHandle<BenchmarkState>(shared, stop, done); }
};

struct StartCall {
    char letter;
    std::uint64_t size;
    std::optional<std::uint64_t> free;
};

class BenchmarkButton : public ::testing::Test {
protected:
    // Three cases of free space: C and D have different known amounts, so a mix-up would show, and
    // E has none recorded.
    BenchmarkButton() {
        s.state.benchmark_letter = 'D';
        volumes = {{"Sistema", 'C', 30 * GiB}, {"Dados", 'D', 5 * GiB}, {"Fotos", 'E', std::nullopt}};
    }
    // Stands for one press of the button. Whether it starts or stops depends on the job already in
    // the state; a start adds one entry to calls and leaves the handle of next in the state.
    void click() {
        apply_benchmark_button(s.state, volumes, [this](char letter, std::uint64_t size, std::optional<std::uint64_t> free) {
            calls.push_back({letter, size, free});
            return next.handle();
        });
    }
    view_test::ViewState s;
    std::vector<LetteredVolume> volumes;
    std::vector<StartCall> calls;
    TestJob next;
};

TEST_F(BenchmarkButton, StartsWithTheLetterSizeAndFreeBytes) {
    // Index 2 is the 1.00 GB choice, which must reach the starter as a byte count.
    s.state.benchmark_size = 2;
    EXPECT_EQ(benchmark_controls(s.state).button_text, "Iniciar");
    EXPECT_TRUE(benchmark_controls(s.state).button_enabled);
    click();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].letter, 'D');
    EXPECT_EQ(calls[0].size, GiB);
    EXPECT_EQ(calls[0].free, 5 * GiB);
    const BenchmarkControls running = benchmark_controls(s.state);
    EXPECT_EQ(running.button_text, "Parar");
    EXPECT_FALSE(running.settings_enabled);
}

TEST_F(BenchmarkButton, FreeBytesAbsentWithoutThem) {
    s.state.benchmark_letter = 'E';
    click();
    // The first click left a job that is not done, so without this reset the second click would be
    // a stop and record no call.
    s.state.benchmark_job.reset();
    s.state.benchmark_letter = 'Z';  // no such volume any more
    click();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].free, std::nullopt);
    EXPECT_EQ(calls[1].free, std::nullopt);
}

TEST_F(BenchmarkButton, StopKeepsTheHandleUntilDone) {
    TestJob first;
    s.state.benchmark_job = first.handle();
    // With a job still running, the click raises its stop flag and starts nothing. The button
    // keeps its stop text until the worker reports done, because a raised flag does not mean the
    // work has ended.
    click();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(first.stop->load());
    EXPECT_EQ(benchmark_controls(s.state).button_text, "Parar");
    // The final status is written before the done flag, so whoever sees the job as done also finds
    // its result.
    first.shared->state.status = "Cancelado";
    first.done->store(true);
    EXPECT_EQ(benchmark_controls(s.state).button_text, "Iniciar");
    const BenchmarkState copy = s.state.benchmark_job->snapshot();
    const BenchmarkStatusLines lines = benchmark_status_lines(true, false, copy);
    EXPECT_TRUE(lines.status_label);
    EXPECT_EQ(lines.status, "Cancelado");
}

TEST_F(BenchmarkButton, ANewRunReleasesTheFinishedHandle) {
    TestJob first;
    first.done->store(true);
    s.state.benchmark_job = first.handle();
    click();
    EXPECT_EQ(calls.size(), 1u);
    // Each job has its own stop flag object, so comparing the pointers shows which job the state
    // now holds.
    EXPECT_EQ(s.state.benchmark_job->stop_flag(), next.stop);
}

TEST_F(BenchmarkButton, NothingWithSampleDisksOrWithoutALetter) {
    s.state.demo_shown = true;
    EXPECT_FALSE(benchmark_controls(s.state).button_enabled);
    click();
    // The sample disks are switched off again before the letter is cleared, so each condition is
    // shown to block the button by itself.
    s.state.demo_shown = false;
    s.state.benchmark_letter.reset();
    EXPECT_FALSE(benchmark_controls(s.state).button_enabled);
    click();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(s.state.benchmark_job.has_value());
}

TEST(BenchmarkStatus, WhatShowsBelowTheControls) {
    // The progress of 1.7 is out of range on purpose; the running case below expects it cut to
    // 1.0.
    BenchmarkState state{"Leitura sequencial — blocos de 4 KB", {}, std::nullopt, 1.7f};
    EXPECT_EQ(benchmark_status_lines(false, false, state).progress_bar, false);
    EXPECT_EQ(benchmark_status_lines(false, false, state).status_label, false);

    // The first flag says there is a job, the second that it is still running. Running shows the
    // bar, ended shows the label, and without a job neither appears.
    const BenchmarkStatusLines running = benchmark_status_lines(true, true, state);
    EXPECT_TRUE(running.progress_bar);
    EXPECT_FALSE(running.status_label);
    EXPECT_FLOAT_EQ(running.progress, 1.0f);
    EXPECT_EQ(running.status, state.status);

    const BenchmarkState refused{"", {}, "Não há espaço livre suficiente para o arquivo de teste.", 0.0f};
    const BenchmarkStatusLines ended = benchmark_status_lines(true, false, refused);
    EXPECT_FALSE(ended.progress_bar);
    EXPECT_FALSE(ended.status_label);  // empty status: no label
    EXPECT_EQ(ended.error, refused.error);
}

// ---------------------------------------------------------------- chart

const ViewRect chart_area{0, 0, 1000, 300};

TEST(BenchmarkChart, GeometryAndScaleWithoutRows) {
    EXPECT_FLOAT_EQ(benchmark_chart_height(300), 160);
    EXPECT_FLOAT_EQ(benchmark_chart_height(450), 250);
    EXPECT_FLOAT_EQ(benchmark_chart_height(900), 320);
    const BenchmarkChart chart = benchmark_chart(chart_area, {});
    // In the 1000 by 300 area the plot leaves 70 on the left, 32 above, 24 on the right and 28
    // below for labels and legend.
    EXPECT_EQ(chart.plot, (ViewRect{70, 32, 976, 272}));
    EXPECT_DOUBLE_EQ(chart.scale_top, 110.0);
    // 0, 27.5, 55, 82.5 and 110 without decimals; 1.1 × 100 is a hair above
    // 110 in binary, so 82.5 is too and rounds up.
    std::vector<std::string> labels;
    for (const ChartText& t : chart.grid_labels) labels.push_back(t.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"0 MB/s", "28 MB/s", "55 MB/s", "83 MB/s", "110 MB/s"}));
    // Grid lines go from the bottom up, since y points down: 240 units in four steps of 60, so
    // label 2 sits at 272 - 120 = 152.
    EXPECT_FLOAT_EQ(chart.grid_y[0], 272);
    EXPECT_FLOAT_EQ(chart.grid_y[4], 32);
    EXPECT_EQ(chart.grid_labels[2].at, (ViewPoint{62, 152}));
    std::vector<std::string> blocks;
    for (const ChartText& t : chart.block_labels) blocks.push_back(t.text);
    EXPECT_EQ(blocks, (std::vector<std::string>{"4 KB", "64 KB", "256 KB", "1 MB", "4 MB", "8 MB"}));
    EXPECT_EQ(chart.block_labels[5].at, (ViewPoint{976, 286}));
    EXPECT_EQ(chart.legend[1].swatch, (ViewRect{250, 11, 262, 21}));
    EXPECT_EQ(chart.legend[1].text_at, (ViewPoint{268, 16}));
    EXPECT_EQ(chart.legend[1].colour, (Rgb{224, 122, 31}));
    EXPECT_EQ(chart.legend[3].colour, (Rgb{142, 78, 198}));
    EXPECT_EQ(chart.legend[3].text, "Gravação aleatória");
}

TEST(BenchmarkChart, ScaleFollowsTheFastestSpeedAndIgnoresNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The top is the fastest speed × 1.1, with that speed taken as at least 100. Here 80 is raised
    // to 100 and gives 110; in the next case 500 gives 550.
    EXPECT_DOUBLE_EQ(benchmark_scale_top({{4096, 50, 60, 70, 80}}), 110.0);
    EXPECT_DOUBLE_EQ(benchmark_scale_top({{4096, 50, 60, 70, 80}, {65536, 10, 500, nan, 1}}), 550.0);
}

TEST(BenchmarkChart, PointsPerRow) {
    const ViewRect plot{70, 32, 976, 272};
    const std::vector<BenchmarkRow> one{{4096, 55, 0, 110, 1}};
    // One row: one point per series at the left edge.
    EXPECT_EQ(benchmark_chart_points(one, benchmark_series[0], plot, 110.0), (std::vector<ViewPoint>{{70, 152}}));
    // Height is 272 - speed / 110 × 240: speed 0 lies on the bottom line at 272, 55 halfway at 152
    // and 110 on the top line at 32.
    EXPECT_EQ(benchmark_chart_points(one, benchmark_series[1], plot, 110.0), (std::vector<ViewPoint>{{70, 272}}));
    EXPECT_EQ(benchmark_chart_points(one, benchmark_series[2], plot, 110.0), (std::vector<ViewPoint>{{70, 32}}));
    // All six rows have the same block size, yet the points spread over the full width: x depends
    // on the row's position, in steps of 906 / 5 = 181.2. One row has no such step, which makes it
    // a case of its own.
    std::vector<BenchmarkRow> six(6, BenchmarkRow{4096, 0, 0, 0, 0});
    const auto points = benchmark_chart_points(six, benchmark_series[3], plot, 110.0);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_FLOAT_EQ(points[5].x, 976);
    EXPECT_FLOAT_EQ(points[2].x, 70 + 906 * 2 / 5.0f);
}

TEST(BenchmarkResults, CellsOfEachRow) {
    const auto cells = benchmark_result_rows({{4096, 12.345, 0.05, 1000, 7}, {8388608, 1, 2, 3, 4}});
    ASSERT_EQ(cells.size(), 2u);
    // Speeds keep one decimal. 0.05 is slightly above 0.05 in binary, so it rounds up to 0.1.
    EXPECT_EQ(cells[0], (std::array<std::string, 5>{"4 KB", "12.3", "0.1", "1000.0", "7.0"}));
    EXPECT_EQ(cells[1][0], "8 MB");
    // Labels count in steps of 1024: 1048576 is 1024 × 1024, so 1 MB, and 262144 is 256 × 1024.
    EXPECT_EQ(block_size_label(1048576), "1 MB");
    EXPECT_EQ(block_size_label(262144), "256 KB");
}

}  // namespace
}  // namespace halvorine
