/*
 * Tests the window that checks a drive letter and shows the resulting text, first through its
 * plain functions and then inside whole ImGui frames. check_window_view turns a CheckDialog and a
 * sample-disks flag into button states and output, and check_window_click takes that view with a
 * button index and starts a job, closes or does nothing. The job is a fake whose text and done
 * flag the test sets by hand, while its stop flag shows whether the dialog let go of it. Later
 * tests place the dialog in the app state, where the job's progress drives repainting, settling,
 * closing and exit.
 */
#include "dialogs/check_window.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "dialogs/host.h"
#include "dialogs/state_fixture.h"
#include "main/app_state.h"
#include "main/frame.h"
#include "main/viewport.h"
#include "theme/headless_context.h"
#include "theme/theme.h"

namespace halvorine {
namespace {

// A job whose state and flags the test sets by hand; no thread runs.
struct FakeCheckJob {
    // The handle gets copies of these three pointers, so the test can still read stop after the
    // dialog has dropped its handle.
    std::shared_ptr<JobShared<CheckState>> shared = std::make_shared<JobShared<CheckState>>();
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
    JobHandle<CheckState> handle() const { return JobHandle<CheckState>(shared, stop, done); }
    // Stores the text before raising done, because the view shows the text as soon as done is
    // true. A second call replaces the text while done stays true, which the height test uses to
    // go from 200 lines to one.
    void finish(std::string text) {
        shared->state.text = std::move(text);
        done->store(true);
    }
};

// Starts fake jobs and keeps the letters it was asked for.
struct RecordingStarter {
    std::vector<char> letters;
    std::vector<std::unique_ptr<FakeCheckJob>> jobs;
    // The returned function captures this, so the RecordingStarter must stay in place for as long
    // as the function is used. A call adds one letter and one job at the same index, so letters[1]
    // belongs to jobs[1], and the jobs stay owned here after a dialog lets go of them.
    CheckJobStarter starter() {
        return [this](char letter) {
            letters.push_back(letter);
            jobs.push_back(std::make_unique<FakeCheckJob>());
            return jobs.back()->handle();
        };
    }
};

CheckDialog dialog_for(char letter) { return CheckDialog{.letter = letter}; }

// The last value of an entry says whether the button can be clicked. The position in the list is
// the index that check_window_click takes: 0 is "Verificar" and 1 is "Fechar".
const std::vector<ButtonEntry> check_and_close = {{"Verificar", true, true}, {"Fechar", false, true}};
const std::vector<ButtonEntry> check_disabled = {{"Verificar", true, false}, {"Fechar", false, true}};

TEST(CheckWindowView, FirstFrameHasNoOutputAndBothButtons) {
    const CheckWindowView view = check_window_view(dialog_for('D'), false);
    EXPECT_FALSE(view.running);
    EXPECT_FALSE(view.output.has_value());
    EXPECT_EQ(view.buttons, check_and_close);
}

TEST(CheckWindowView, SampleDisksDisableVerificarFromTheStart) {
    CheckDialog dialog = dialog_for('D');
    // The second argument says that sample disks are shown. The click function is not given that
    // flag, so it can only learn from the view that button 0 is disabled, and it must then leave
    // both the starter and dialog.job alone.
    const CheckWindowView view = check_window_view(dialog, true);
    EXPECT_EQ(view.buttons, check_disabled);

    RecordingStarter starter;
    EXPECT_TRUE(check_window_click(dialog, view, 0, starter.starter()).is_nothing());
    EXPECT_TRUE(starter.letters.empty());
    EXPECT_FALSE(dialog.job.has_value());
    EXPECT_TRUE(check_window_click(dialog, view, 1, starter.starter()).is_close());

    // A finished check (shown before the sample disks were) stays disabled too.
    FakeCheckJob job;
    job.finish("ok\n");
    dialog.job = job.handle();
    EXPECT_EQ(check_window_view(dialog, true).buttons, check_disabled);
}

TEST(CheckWindowView, RunningShowsNoTextEvenWhenTheStateHoldsSome) {
    FakeCheckJob job;
    job.shared->state.text = "parcial";  // never written before done, but never shown either
    CheckDialog dialog = dialog_for('D');
    dialog.job = job.handle();

    // done is still false, and the view has to go by that flag rather than by whether any text is
    // present.
    const CheckWindowView running = check_window_view(dialog, false);
    EXPECT_TRUE(running.running);
    EXPECT_FALSE(running.output.has_value());
    EXPECT_EQ(running.buttons, check_disabled);

    job.finish("Verificação concluída.\n");
    const CheckWindowView done = check_window_view(dialog, false);
    EXPECT_FALSE(done.running);
    EXPECT_EQ(done.output, "Verificação concluída.\n");
    EXPECT_EQ(done.buttons, check_and_close);
}

TEST(CheckWindowView, AFailedStartIsShownLikeAnyOutput) {
    FakeCheckJob job;
    job.finish("Não foi possível executar a verificação: Acesso negado.");
    CheckDialog dialog = dialog_for('D');
    // A start that failed arrives as a finished job whose text is the error message, so the view
    // needs no separate error path.
    dialog.job = job.handle();
    EXPECT_EQ(check_window_view(dialog, false).output, "Não foi possível executar a verificação: Acesso negado.");
}

TEST(CheckWindowClick, VerificarStartsTheLetterAndReplacesTheOldJob) {
    RecordingStarter starter;
    CheckDialog dialog = dialog_for('E');
    EXPECT_TRUE(check_window_click(dialog, check_window_view(dialog, false), 0, starter.starter()).is_nothing());
    ASSERT_EQ(starter.letters, std::vector<char>{'E'});
    ASSERT_TRUE(dialog.job.has_value());
    EXPECT_TRUE(check_window_view(dialog, false).running);

    // Done; the user checks again.
    starter.jobs[0]->finish("primeira\n");
    EXPECT_EQ(check_window_view(dialog, false).output, "primeira\n");
    // Storing the new job drops the handle to jobs[0], and that raises its stop flag although the
    // job had already ended. The flag of jobs[1] must stay false, or the check would be stopped by
    // its own start.
    EXPECT_TRUE(check_window_click(dialog, check_window_view(dialog, false), 0, starter.starter()).is_nothing());
    ASSERT_EQ(starter.letters, (std::vector<char>{'E', 'E'}));
    EXPECT_TRUE(starter.jobs[0]->stop->load());  // the old job was released
    EXPECT_FALSE(starter.jobs[1]->stop->load());
    const CheckWindowView again = check_window_view(dialog, false);
    EXPECT_TRUE(again.running);
    EXPECT_FALSE(again.output.has_value());  // the first run's text is gone
}

TEST(CheckWindowClick, NothingHappensWithoutAnEnabledClick) {
    RecordingStarter starter;
    CheckDialog dialog = dialog_for('E');
    // std::nullopt is a frame without a click, and index 2 in the next check is one past the last
    // button. Both must be ignored rather than used to index the button list.
    EXPECT_TRUE(check_window_click(dialog, check_window_view(dialog, false), std::nullopt, starter.starter())
                    .is_nothing());
    EXPECT_TRUE(check_window_click(dialog, check_window_view(dialog, false), 2, starter.starter()).is_nothing());
    EXPECT_TRUE(starter.letters.empty());

    // While a check runs, "Verificar" is disabled: no second process for it.
    EXPECT_TRUE(check_window_click(dialog, check_window_view(dialog, false), 0, starter.starter()).is_nothing());
    // The click before this one stored a running job, so the view computed here has "Verificar"
    // disabled. The letter count stays at 1 and the running job is not stopped.
    EXPECT_TRUE(check_window_click(dialog, check_window_view(dialog, false), 0, starter.starter()).is_nothing());
    EXPECT_EQ(starter.letters.size(), 1u);
    EXPECT_FALSE(starter.jobs[0]->stop->load());
    // "Fechar" always works.
    EXPECT_TRUE(check_window_click(dialog, check_window_view(dialog, false), 1, starter.starter()).is_close());
}

// ---------------------------------------------------------------- with the frame and the host

TEST(CheckWindow, TheFrameRepaintsWhileItsJobRunsAndClosingStopsIt) {
    test::StateWithFakeSystem s;
    AppState& state = s.state;
    state.dialog = dialog_for('D');
    EXPECT_FALSE(running_jobs(state).check);  // no job yet

    FakeCheckJob job;
    // Refers into state.dialog, so it must not be used after the reset further down.
    auto& dialog = std::get<CheckDialog>(*state.dialog);
    dialog.job = job.handle();
    EXPECT_TRUE(running_jobs(state).check);
    job.done->store(true);
    EXPECT_FALSE(running_jobs(state).check);
    // Back to running, so that the close below meets a job that has not ended.
    job.done->store(false);

    // The host takes the dialog out for the frame; a close puts nothing back.
    Dialog taken = std::move(*state.dialog);
    // Moving the value out does not empty the optional. Without this reset it would still hold a
    // moved-from dialog when the outcome is applied.
    state.dialog.reset();
    apply_dialog_outcome(state, std::move(taken), false, DialogOutcome::Close{});
    EXPECT_FALSE(state.dialog.has_value());
    EXPECT_TRUE(job.stop->load());

    // Reopened for the same partition: an empty output, whatever the first
    // run still writes.
    state.dialog = dialog_for('D');
    // The old job ends only after the new dialog exists. A dialog reaches a job through its handle
    // and not through the letter, so the new one, which has no job, cannot pick up this text.
    job.finish("primeira\n");
    const CheckWindowView view = check_window_view(std::get<CheckDialog>(*state.dialog), false);
    EXPECT_FALSE(view.output.has_value());
    EXPECT_EQ(view.buttons, check_and_close);
}

// The output and "Verificar" come back in the frame that sees the check
// ended, which no event brought: that frame, and only that one, asks for the
// frames an event would bring.
TEST(CheckWindow, TheFrameThatSeesTheCheckEndedSettles) {
    test::StateWithFakeSystem s;
    FakeCheckJob job;
    s.state.dialog = dialog_for('D');
    std::get<CheckDialog>(*s.state.dialog).job = job.handle();
    // Plays one frame with a new Viewport, so a true result cannot be left over from an earlier
    // call. That the job was running in the frame before must therefore be remembered outside the
    // viewport.
    const auto frame_settles = [&] {
        Viewport viewport;
        settle_after_ended_jobs(s.state, viewport);
        return viewport.settle_command;
    };
    EXPECT_FALSE(frame_settles());
    EXPECT_FALSE(frame_settles());
    job.finish("O Windows verificou o sistema de arquivos.\n");
    EXPECT_TRUE(frame_settles());
    EXPECT_FALSE(frame_settles());
}

TEST(CheckWindow, ExitStopsTheWindowsJob) {
    test::StateWithFakeSystem s;
    AppState& state = s.state;
    FakeCheckJob job;
    CheckDialog dialog = dialog_for('D');
    dialog.job = job.handle();
    // The dialog now owns the handle, so the exit has to look inside state.dialog to reach this
    // job.
    state.dialog = std::move(dialog);
    job.done->store(true);  // so the exit does not wait
    stop_jobs_for_exit(state, std::chrono::milliseconds(0));
    EXPECT_TRUE(job.stop->load());
}

// ---------------------------------------------------------------- through real (headless) frames

class CheckWindowFrames : public ::testing::Test {
protected:
    static constexpr int escape_key = 256;
    // Declared before the state and the viewport, so it is built before them and destroyed after
    // them.
    test::HeadlessContext imgui;
    void SetUp() override { ImGui::GetIO().KeyMap[ImGuiKey_Escape] = escape_key; }

    // Runs n complete frames through the host. The viewport starts afresh in each, so requests
    // made in one frame do not carry into the next.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            viewport = Viewport{};
            ImGui::NewFrame();
            host_dialog(s.state, viewport);
            ImGui::Render();
        }
    }
    // Gives 0 while the window does not exist, which the ASSERT_GT on the first height turns into
    // a failure instead of letting later checks compare zero with zero.
    float dialog_height() const {
        const ImGuiWindow* window = ImGui::FindWindowByName("##dialog");
        return window ? window->Rect().GetHeight() : 0.0f;
    }
    // Valid only while state.dialog holds a CheckDialog. After a close the optional is empty and
    // must not be read through this.
    CheckDialog& dialog() { return std::get<CheckDialog>(*s.state.dialog); }

    test::StateWithFakeSystem s;
    Viewport viewport;
};

TEST_F(CheckWindowFrames, TheOutputAreaKeepsTheWindowsHeightWhateverItShows) {
    s.state.dialog = dialog_for('D');
    // An auto-sized ImGui window takes its size from content measured in an earlier frame, so the
    // height is read only after a few frames.
    frames(3);
    const float empty = dialog_height();
    ASSERT_GT(empty, 300.0f);
    EXPECT_FLOAT_EQ(ImGui::FindWindowByName("##dialog")->Rect().GetWidth(), 640.0f);

    FakeCheckJob job;
    dialog().job = job.handle();
    frames(2);
    EXPECT_FLOAT_EQ(dialog_height(), empty);  // the spinner row

    std::string long_output;
    for (int i = 0; i < 200; ++i) long_output += "Estágio " + std::to_string(i) + ": arquivos verificados.\n";
    job.finish(long_output);
    frames(2);
    EXPECT_FLOAT_EQ(dialog_height(), empty);  // scrolls instead of growing

    job.finish("ok\n");
    frames(2);
    EXPECT_FLOAT_EQ(dialog_height(), empty);
}

TEST_F(CheckWindowFrames, EscapeClosesTheWindowAndReleasesItsJob) {
    s.state.dialog = dialog_for('D');
    FakeCheckJob job;
    dialog().job = job.handle();
    frames(2);
    // NewFrame reads KeysDown, so the key has to be down before the frame runs. The two frames
    // before it have already brought the window up to receive the press.
    ImGui::GetIO().KeysDown[escape_key] = true;
    frames(1);
    ImGui::GetIO().KeysDown[escape_key] = false;
    EXPECT_FALSE(s.state.dialog.has_value());
    EXPECT_TRUE(job.stop->load());
    EXPECT_FALSE(job.done->load());  // nothing waits for chkdsk
}

}  // namespace
}  // namespace halvorine
