/*
 * Drives the surface test window through its view, its clicks and the host, with hand-set jobs in
 * place of real disk reads. The view is computed from the dialog and its job, and the click
 * function takes that view to decide whether the first button starts a job, stops one or does
 * nothing. A fake job shares its block state and its stop and done flags with the dialog's handle,
 * so a test can play the worker and watch for a stop request. The last tests check that closing
 * the window and leaving the application both request that stop.
 */
#include "dialogs/surface_test_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "dialogs/host.h"
#include "dialogs/state_fixture.h"
#include "main/app_state.h"
#include "main/frame.h"

namespace halvorine {
namespace {

// A job whose state and flags the test sets by hand; no thread runs.
struct FakeSurfaceJob {
    // The handle gets these same shared pointers, so what the test writes here shows in the
    // dialog's view. The test's own references also keep the flags readable after the dialog and
    // its handle are gone.
    std::shared_ptr<JobShared<SurfaceTestState>> shared = std::make_shared<JobShared<SurfaceTestState>>();
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    // Only the test sets this flag. As long as it is false the job counts as running, even after a
    // stop was requested.
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
    JobHandle<SurfaceTestState> handle() const { return JobHandle<SurfaceTestState>(shared, stop, done); }
};

// The odd start, 7 bytes past 1 MiB, is no multiple of the sector size, so a test can see that it
// reaches the job unrounded.
SurfaceTestDialog partition_dialog() {
    return SurfaceTestDialog{.name = "Disco 4 — D:Dados",
                             .range_start = 1048576 + 7,
                             .range_size = 20ull << 30,
                             .disk_number = 3,
                             .bytes_per_sector = 4096};
}

// Starts fake jobs and keeps what it was asked.
struct RecordingStarter {
    std::vector<SurfaceTestInput> inputs;
    // Held by pointer, so a job keeps its address when the vector grows.
    std::vector<std::unique_ptr<FakeSurfaceJob>> jobs;
    SurfaceJobStarter starter() {
        // The callback refers to this object, which must outlive it.
        return [this](const SurfaceTestInput& input) {
            inputs.push_back(input);
            jobs.push_back(std::make_unique<FakeSurfaceJob>());
            return jobs.back()->handle();
        };
    }
};

const std::vector<ButtonEntry> start_and_close = {{"Iniciar", true, true}, {"Fechar", false, true}};

TEST(SurfaceTestView, WithoutAJobAllGreyWithTheHint) {
    const SurfaceTestView view = surface_test_view(partition_dialog(), false);
    EXPECT_FALSE(view.running);
    EXPECT_TRUE(view.mode_enabled);
    // Without a job there is no block state to show, so all the cells have the colour of an unread
    // block.
    EXPECT_TRUE(std::all_of(view.cells.begin(), view.cells.end(),
                            [](Rgb c) { return c == Rgb{224, 224, 224}; }));
    EXPECT_EQ(view.hint, "Verde: leitura normal. Laranja: lenta. Vermelho: erro. O teste apenas lê o disco e "
                         "precisa de privilégios de administrador.");
    EXPECT_FALSE(view.counter.has_value());
    EXPECT_FALSE(view.message.has_value());
    EXPECT_EQ(view.buttons, start_and_close);
}

TEST(SurfaceTestView, SampleDisksDisableTheFirstButtonOnly) {
    const SurfaceTestView view = surface_test_view(partition_dialog(), true);
    // The last flag of an entry tells whether the button is enabled; for sample disks it is off
    // for "Iniciar" alone.
    EXPECT_EQ(view.buttons, (std::vector<ButtonEntry>{{"Iniciar", true, false}, {"Fechar", false, true}}));

    SurfaceTestDialog dialog = partition_dialog();
    RecordingStarter starter;
    // The click function has to check the view itself: a click on the disabled button starts no
    // job and leaves the dialog without one.
    EXPECT_TRUE(surface_test_click(dialog, view, 0, starter.starter()).is_nothing());
    EXPECT_TRUE(starter.inputs.empty());
    EXPECT_FALSE(dialog.job.has_value());
    EXPECT_TRUE(surface_test_click(dialog, view, 1, starter.starter()).is_close());
}

// The job is not done, so the view counts it as running: the mode is locked, the hint gives way to
// the counter, and the first button reads "Parar".
TEST(SurfaceTestView, RunningJobShowsItsBlocksAndCounters) {
    FakeSurfaceJob job;
    // One block of each result. The slow one counts as checked but not as an error, which gives 3
    // checked and 1 error.
    record_block(job.shared->state, 0, BlockStatus::Ok);
    record_block(job.shared->state, 1, BlockStatus::Slow);
    record_block(job.shared->state, 2, BlockStatus::Error);
    SurfaceTestDialog dialog = partition_dialog();
    dialog.job = job.handle();

    const SurfaceTestView view = surface_test_view(dialog, false);
    EXPECT_TRUE(view.running);
    EXPECT_FALSE(view.mode_enabled);
    EXPECT_EQ(view.cells[0], (Rgb{63, 169, 91}));
    EXPECT_EQ(view.cells[1], (Rgb{224, 164, 48}));
    EXPECT_EQ(view.cells[2], (Rgb{192, 40, 40}));
    EXPECT_EQ(view.cells[3], (Rgb{224, 224, 224}));
    // Three blocks done while the fourth is being read.
    EXPECT_EQ(view.counter, "Verificados: 3/600   •   Com erro de leitura: 1");
    EXPECT_FALSE(view.hint.has_value());
    EXPECT_EQ(view.buttons[0], (ButtonEntry{"Parar", true, true}));
}

TEST(SurfaceTestView, FailedOpeningShowsTheMessageUnderAnEmptyCounter) {
    FakeSurfaceJob job;
    // A job that ends before its first block: it has a message and no recorded blocks, hence
    // 0/600.
    job.shared->state.message = "Para ler o disco, abra o Halvorine como administrador.";
    job.done->store(true);
    SurfaceTestDialog dialog = partition_dialog();
    dialog.job = job.handle();

    const SurfaceTestView view = surface_test_view(dialog, false);
    // The dialog still holds the job, but the done flag alone ends the running state, so the user
    // can start again.
    EXPECT_FALSE(view.running);
    EXPECT_TRUE(view.mode_enabled);
    EXPECT_EQ(view.counter, "Verificados: 0/600   •   Com erro de leitura: 0");
    EXPECT_EQ(view.message, "Para ler o disco, abra o Halvorine como administrador.");
    EXPECT_EQ(view.buttons, start_and_close);
}

TEST(SurfaceTestClick, StartPassesTheDialogsValuesAndReplacesTheOldJob) {
    RecordingStarter starter;
    SurfaceTestDialog dialog = partition_dialog();
    EXPECT_TRUE(surface_test_click(dialog, surface_test_view(dialog, false), 0, starter.starter()).is_nothing());
    ASSERT_EQ(starter.inputs.size(), 1u);
    // Used only until the next start, because adding a second input may move the first one in
    // memory.
    const SurfaceTestInput& first = starter.inputs[0];
    EXPECT_EQ(first.disk_number, 3u);
    EXPECT_EQ(first.range_start, 1048576u + 7);
    EXPECT_EQ(first.range_size, 20ull << 30);
    EXPECT_EQ(first.bytes_per_sector, 4096u);
    EXPECT_FALSE(first.complete_read);
    ASSERT_TRUE(dialog.job.has_value());

    // The first test ends; the user picks the complete read and starts again.
    starter.jobs[0]->done->store(true);
    dialog.complete_read = true;
    // The view is computed afresh after the first job is done. A view from before would still say
    // "running", and the same click would mean stop instead of start.
    surface_test_click(dialog, surface_test_view(dialog, false), 0, starter.starter());
    ASSERT_EQ(starter.inputs.size(), 2u);
    EXPECT_TRUE(starter.inputs[1].complete_read);
    // Nobody pressed "Parar" here: putting the new handle in place of the old one is what sets the
    // old job's stop flag, so a replaced job cannot run on unnoticed.
    EXPECT_TRUE(starter.jobs[0]->stop->load());  // the old job was released
    EXPECT_FALSE(starter.jobs[1]->stop->load());
    // The grid starts again from the new job's own (grey) state.
    record_block(starter.jobs[0]->shared->state, 0, BlockStatus::Error);
    // The error was written to the old job, so a grey first cell proves that the view reads the
    // new job's state.
    EXPECT_EQ(surface_test_view(dialog, false).cells[0], (Rgb{224, 224, 224}));
}

// Stopping is only a request. The click sets the flag and keeps the handle, the window stays in
// its running form until the worker reports done, and the cells read so far remain visible after
// that.
TEST(SurfaceTestClick, StopKeepsTheHandleAndTheBlocksReadSoFar) {
    FakeSurfaceJob job;
    record_block(job.shared->state, 0, BlockStatus::Ok);
    SurfaceTestDialog dialog = partition_dialog();
    dialog.job = job.handle();
    RecordingStarter starter;

    EXPECT_TRUE(surface_test_click(dialog, surface_test_view(dialog, false), 0, starter.starter()).is_nothing());
    EXPECT_TRUE(job.stop->load());
    // While a job runs the first button must not start a second one.
    EXPECT_TRUE(starter.inputs.empty());
    ASSERT_TRUE(dialog.job.has_value());
    EXPECT_EQ(surface_test_view(dialog, false).buttons[0].text, "Parar");  // until the job reports done
    job.done->store(true);
    const SurfaceTestView after = surface_test_view(dialog, false);
    EXPECT_EQ(after.buttons[0].text, "Iniciar");
    EXPECT_EQ(after.cells[0], (Rgb{63, 169, 91}));
}

TEST(SurfaceTestClick, NoClickDoesNothing) {
    RecordingStarter starter;
    SurfaceTestDialog dialog = partition_dialog();
    EXPECT_TRUE(surface_test_click(dialog, surface_test_view(dialog, false), std::nullopt, starter.starter())
                    .is_nothing());
    // Index 2 lies past the last of the two buttons and is treated like no click.
    EXPECT_TRUE(surface_test_click(dialog, surface_test_view(dialog, false), 2, starter.starter()).is_nothing());
    EXPECT_TRUE(starter.inputs.empty());
}

TEST(SurfaceTestGrid, ThirtyColumnsTwentyRowsWithATwoPointGap) {
    struct Case {
        std::size_t block;
        float scale;
        GridCell expected;
    };
    // At scale 1 the 600 points hold 30 columns of 20, each an 18-point cell and a 2-point gap;
    // rows repeat every 15 points with cells 13 high. Block 31 is column 1, row 1, so it starts at
    // (20, 15); block 599 is column 29, row 19, at (580, 285). At scale 2 all of this doubles, the
    // gap included.
    const std::vector<Case> cases = {
        {0, 1.0f, {0, 0, 18, 13}},
        {1, 1.0f, {20, 0, 38, 13}},
        {31, 1.0f, {20, 15, 38, 28}},
        {599, 1.0f, {580, 285, 598, 298}},
        {599, 2.0f, {1160, 570, 1196, 596}},
    };
    for (const Case& c : cases) {
        // The width grows with the scale, so the grid keeps its proportions.
        const float width = 600 * c.scale;
        EXPECT_EQ(surface_cell(c.block, width, c.scale), c.expected) << c.block << " at " << c.scale;
    }
}

// ---------------------------------------------------------------- with the frame and the host

TEST(SurfaceTestWindow, TheFrameRepaintsWhileItsJobRunsAndClosingStopsIt) {
    test::StateWithFakeSystem s;
    AppState& state = s.state;
    FakeSurfaceJob job;
    SurfaceTestDialog dialog = partition_dialog();
    dialog.job = job.handle();
    state.dialog = std::move(dialog);
    // Follows the job's done flag on each call, so the frame stops asking for repaints once the
    // worker has ended.
    EXPECT_TRUE(running_jobs(state).surface_test);
    job.done->store(true);
    EXPECT_FALSE(running_jobs(state).surface_test);
    // The job runs again, so that closing has something to stop.
    job.done->store(false);

    // The host takes the dialog out for the frame; a close puts nothing back.
    Dialog taken = std::move(*state.dialog);
    // Moving out of an optional leaves it engaged with a moved-from dialog, so it has to be
    // emptied explicitly.
    state.dialog.reset();
    apply_dialog_outcome(state, std::move(taken), false, DialogOutcome::Close{});
    EXPECT_FALSE(state.dialog.has_value());
    // Closing drops the dialog and with it the handle, and that sets the flag; the test reads it
    // through its own pointer.
    EXPECT_TRUE(job.stop->load());
}

TEST(SurfaceTestWindow, ExitStopsTheWindowsJob) {
    test::StateWithFakeSystem s;
    AppState& state = s.state;
    FakeSurfaceJob job;
    SurfaceTestDialog dialog = partition_dialog();
    dialog.job = job.handle();
    state.dialog = std::move(dialog);
    job.done->store(true);  // so the exit does not wait
    // The zero limit leaves no time to wait for a worker. The stop flag must be set even though
    // this job already reports done.
    stop_jobs_for_exit(state, std::chrono::milliseconds(0));
    EXPECT_TRUE(job.stop->load());
}

}  // namespace
}  // namespace halvorine
