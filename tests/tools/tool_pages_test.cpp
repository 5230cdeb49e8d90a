/*
 * Tests how lettered volumes are collected from the disks and turned into drive picker texts, then
 * draws the tool tabs in headless ImGui frames. A cursor walks the volumes in disk order;
 * lettered_volumes returns them sorted by letter, and that list feeds the default letter and the
 * picker texts. The frame tests pass one AppState through successive frames, so a choice made
 * while drawing the first is still there in the next.
 */
#include "tools/tool_pages.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include "main_view/fixture.h"
#include "theme/headless_context.h"
#include "theme/theme.h"

namespace halvorine {
namespace {

using view_test::disk;
using view_test::part;

// Works on a copy, so it can wrap part() inside an initializer list. Passing nullopt marks the
// used space as unknown.
Partition with_used(Partition p, std::optional<std::uint64_t> used) {
    p.used = used;
    return p;
}

// Disk 0 carries E (and a letterless partition), disk 1 carries the Windows
// volume C; the walk meets E first.
std::vector<Disk> e_then_c() {
    Partition windows = part(21, MiB, 40 * GiB, 'C', "NTFS", "Sistema");
    windows.is_boot_volume = true;
    // E claims 12 GiB used out of 10 GiB. With unsigned numbers a plain subtraction would wrap to
    // a huge value, so the free space has to stop at 0.
    return {disk(0, 100 * GiB,
                 {with_used(part(11, MiB, 10 * GiB, 'E', "NTFS", "Fotos"), 12 * GiB),
                  part(12, MiB + 10 * GiB, 10 * GiB, std::nullopt)}),
            disk(1, 100 * GiB, {with_used(windows, std::nullopt)})};
}

TEST(LetteredVolumes, WalkDiskByDiskThenSortByLetter) {
    const std::vector<Disk> disks = e_then_c();
    // The cursor carries the position between calls, so a new walk needs a new cursor. An empty
    // result ends the loop.
    LetteredVolumeCursor cursor;
    std::vector<char> walked;
    while (auto volume = next_lettered_volume(disks, cursor)) walked.push_back(volume->letter);
    EXPECT_EQ(walked, (std::vector<char>{'E', 'C'}));

    // Used beyond the size gives 0 free; unknown used gives no free value.
    EXPECT_EQ(lettered_volumes(disks),
              (std::vector<LetteredVolume>{{"Sistema", 'C', std::nullopt}, {"Fotos", 'E', 0}}));
}

TEST(LetteredVolumes, FreeIsSizeMinusUsed) {
    const auto volume = lettered_volume_from_partition(with_used(part(1, 0, 10 * GiB, 'D', "NTFS", "Dados"), GiB));
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->free, 9 * GiB);
    // A partition without a letter yields no volume at all, rather than one with a blank letter.
    EXPECT_EQ(lettered_volume_from_partition(part(2, 0, GiB, std::nullopt)), std::nullopt);
}

TEST(LetteredVolumes, SortIsStable) {
    // Two entries with one letter (a stale reading) keep the disks' order.
    const std::vector<Disk> disks{disk(0, 100 * GiB, {part(1, MiB, GiB, 'F', "NTFS", "primeiro")}),
                                  disk(1, 100 * GiB, {part(2, MiB, GiB, 'F', "NTFS", "segundo")}),
                                  disk(2, 100 * GiB, {part(3, MiB, GiB, 'D', "NTFS", "d")})};
    const auto volumes = lettered_volumes(disks);
    ASSERT_EQ(volumes.size(), 3u);
    // D sorts to index 0, which leaves the two F entries at 1 and 2 in the order of their disks.
    EXPECT_EQ(volumes[1].label, "primeiro");
    EXPECT_EQ(volumes[2].label, "segundo");
}

std::vector<LetteredVolume> volumes_of(std::initializer_list<char> letters) {
    std::vector<LetteredVolume> volumes;
    for (char letter : letters) volumes.push_back({std::string("Rótulo ") + letter, letter, std::nullopt});
    return volumes;
}

TEST(DrivePicker, DefaultLetter) {
    EXPECT_EQ(default_drive_letter(volumes_of({'D', 'E'})), 'D');
    // C is preferred even when another letter comes before it; without C, as in the line above,
    // the first volume is taken.
    EXPECT_EQ(default_drive_letter(volumes_of({'A', 'C', 'D'})), 'C');
    EXPECT_EQ(default_drive_letter({}), std::nullopt);
}

TEST(DrivePicker, Texts) {
    std::vector<LetteredVolume> volumes = volumes_of({'C', 'D'});
    volumes[1].label.clear();
    EXPECT_EQ(drive_picker_text(std::nullopt, volumes), "—");
    EXPECT_EQ(drive_picker_text('C', volumes), "C: Rótulo C");
    // A listed volume with an empty label keeps the space after the colon; a letter that is not in
    // the list, as in the next check, has none.
    EXPECT_EQ(drive_picker_text('D', volumes), "D: ");
    EXPECT_EQ(drive_picker_text('Z', volumes), "Z:");  // gone after a refresh, still shown
    EXPECT_EQ(volume_choices(volumes), (std::vector<std::string>{"C: Rótulo C", "D: "}));
}

// ---------------------------------------------------------------- drawn in headless frames

class ToolPageFrames : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test gets its own context, ready
    // before frame() first uses it.
    test::HeadlessContext imgui;

    // Draws one complete frame. ImGui needs Begin matched by End, and NewFrame closed by Render,
    // before the next frame can start.
    void frame(AppState& state, ToolTab tab) {
        ImGui::NewFrame();
        ImGui::Begin("page");
        Viewport viewport;
        draw_tool_tab(state, viewport, tab);
        ImGui::End();
        ImGui::Render();
    }

};

TEST_F(ToolPageFrames, BenchmarkPickerChoosesOnceAndKeepsTheChoice) {
    view_test::ViewState s(e_then_c());
    frame(s.state, ToolTab::Benchmark);
    // The sample disks list E first, so C shows that the default rule chose the letter, not the
    // disk order.
    EXPECT_EQ(s.state.benchmark_letter, 'C');
    s.state.benchmark_letter = 'E';
    frame(s.state, ToolTab::Benchmark);
    EXPECT_EQ(s.state.benchmark_letter, 'E');
    // Drawing the page must not start a benchmark by itself.
    EXPECT_FALSE(s.state.benchmark_job.has_value());
}

TEST_F(ToolPageFrames, NoLetteredVolumeLeavesTheLetterAbsent) {
    view_test::ViewState s({disk(0, 100 * GiB, {part(1, MiB, GiB, std::nullopt)})});
    frame(s.state, ToolTab::Benchmark);
    EXPECT_EQ(s.state.benchmark_letter, std::nullopt);
}

TEST_F(ToolPageFrames, BenchmarkPageDrawsARunningAndAFinishedJob) {
    view_test::ViewState s;
    auto shared = std::make_shared<JobShared<BenchmarkState>>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    shared->state = {"Leitura aleatória — blocos de 64 KB",
                     {{4096, 40, 30, 5, 3}, {65536, 300, 250, 120, 90}, {262144, 480, 400, 300, 260}},
                     std::nullopt,
                     0.5f};
    s.state.benchmark_job = JobHandle<BenchmarkState>(shared, std::make_shared<std::atomic<bool>>(false), done);
    frame(s.state, ToolTab::Benchmark);
    // The handle shares this flag and the state, so the same job turns from running to finished
    // between two frames without being replaced. The error is set along with the final status so
    // that the page draws both.
    done->store(true);
    shared->state.status = "Concluído";
    shared->state.error = "Não foi possível apagar C:\\x.tmp: negado";
    frame(s.state, ToolTab::Benchmark);
    EXPECT_TRUE(s.state.benchmark_job->is_done());
}

TEST_F(ToolPageFrames, EveryTabDraws) {
    view_test::ViewState s;
    // ToolTab(9) is cast from a bare number, to check that drawing also copes with a value outside
    // the tabs listed here.
    for (ToolTab tab : {ToolTab::Partitions, ToolTab::DataRecovery, ToolTab::Benchmark, ToolTab::SpaceAnalyser,
                        ToolTab::Manual, ToolTab(9)})
        frame(s.state, tab);
    // There is nothing to compare: the test passes if every frame finishes without crashing.
    SUCCEED();
}

}  // namespace
}  // namespace halvorine
