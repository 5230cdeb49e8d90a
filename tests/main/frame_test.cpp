/*
 * Checks how the main window answers a close request, when it keeps repainting for background
 * jobs, how jobs are stopped at exit, and where the resize areas of the panel lie. The close
 * decision is tested first as a plain table, then through handle_close_request, which reads the
 * application state and writes its answer into a Viewport. Jobs are stood in for by handles whose
 * stop and done flags the tests hold themselves, so a job can be running, finished or stuck
 * without real work. The last tests compare rectangles worked out from the panel bounds and the
 * content scale.
 */
#include "main/frame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <variant>

#include "exec/execution_job.h"
#include "main/startup.h"

namespace halvorine {
namespace {

TEST(FrameClose, DecisionTable) {
    // The rows pin the precedence. An open execution without a written record refuses the close,
    // even when the exit is confirmed or screenshot mode is on. Once the record is written, the
    // queue rule applies again: an empty queue allows the close, a filled one asks for
    // confirmation unless it was confirmed or a screenshot is being taken.
    struct Case {
        const char* name;
        CloseSituation situation;
        CloseDecision expected;
    };
    // Fields: execution_open, execution_done, run_record_written, exit_confirmed, queue_empty, screenshot_mode.
    const Case cases[] = {
        {"nothing queued", {false, false, false, false, true, false}, CloseDecision::Allow},
        {"queue asks first", {false, false, false, false, false, false}, CloseDecision::Confirm},
        {"confirmed exit", {false, false, false, true, false, false}, CloseDecision::Allow},
        {"screenshot with queue", {false, false, false, false, false, true}, CloseDecision::Allow},
        {"execution running", {true, false, false, false, true, false}, CloseDecision::Refuse},
        {"execution running, confirmed", {true, false, false, true, true, false}, CloseDecision::Refuse},
        {"execution running, screenshot", {true, false, false, false, true, true}, CloseDecision::Refuse},
        {"job done, record not yet written", {true, true, false, false, true, false}, CloseDecision::Refuse},
        {"record written, queue emptied", {true, true, true, false, true, false}, CloseDecision::Allow},
        {"record written, queue left", {true, true, true, false, false, false}, CloseDecision::Confirm},
    };
    for (const Case& c : cases) EXPECT_EQ(decide_close(c.situation), c.expected) << c.name;
}

// Builds a handle with no thread behind it. The stop flag starts false and the done flag is fixed
// by the argument, so the state of the job cannot change during a test.
JobHandle<ExecState> exec_handle(bool done) {
    return JobHandle<ExecState>(std::make_shared<JobShared<ExecState>>(), std::make_shared<std::atomic<bool>>(false),
                                std::make_shared<std::atomic<bool>>(done));
}

class FrameCloseRequest : public ::testing::Test {
protected:
    // The second argument is the screenshot path; std::nullopt means normal mode, in which a
    // filled queue can hold the window open.
    AppState state = new_app_state(true, std::nullopt);
    Viewport viewport;

    void SetUp() override { viewport.close_requested = true; }
};

TEST_F(FrameCloseRequest, WithQueuedOperationsReplacesAnyDialogByTheExitConfirmation) {
    apply_view(state, "pending");
    // With an empty queue the close would simply be allowed, so the checks below depend on these
    // operations being there.
    ASSERT_FALSE(state.queue.empty());
    state.dialog = message_dialog("Título", "Texto");
    handle_close_request(state, viewport);
    EXPECT_TRUE(viewport.cancel_close_command);
    ASSERT_TRUE(state.dialog.has_value());
    EXPECT_TRUE(std::holds_alternative<ExitConfirmDialog>(*state.dialog));
    // Asking for confirmation must not drop the planned work: the split and the delete queued by
    // the view are both still there.
    EXPECT_EQ(state.queue.size(), 2u);
}

TEST_F(FrameCloseRequest, GoesThroughOnceConfirmedOrInScreenshotMode) {
    apply_view(state, "pending");
    state.exit_confirmed = true;
    handle_close_request(state, viewport);
    EXPECT_FALSE(viewport.cancel_close_command);

    AppState shot = new_app_state(true, std::string("shot.png"));
    apply_view(shot, "pending");
    // A second Viewport keeps this half independent of the flags already written into the
    // fixture's one.
    Viewport v;
    v.close_requested = true;
    handle_close_request(shot, v);
    EXPECT_FALSE(v.cancel_close_command);
    EXPECT_FALSE(shot.dialog.has_value());
}

TEST_F(FrameCloseRequest, ExecutionWindowHoldsTheProgramUntilItsRecordIsWritten) {
    // The second member is the message about the written record. While it is std::nullopt the
    // window may not close, whatever the job's flags say.
    state.dialog = ExecutionDialog{exec_handle(false), std::nullopt};
    handle_close_request(state, viewport);
    EXPECT_TRUE(viewport.cancel_close_command);
    EXPECT_TRUE(std::holds_alternative<ExecutionDialog>(*state.dialog));  // no exit confirmation over it

    Viewport finished;
    finished.close_requested = true;
    // A finished job is not enough. Done is true here, but without a record the close is still
    // cancelled.
    state.dialog = ExecutionDialog{exec_handle(true), std::nullopt};
    handle_close_request(state, finished);
    EXPECT_TRUE(finished.cancel_close_command);

    Viewport recorded;
    recorded.close_requested = true;
    // Job done and record present, with nothing queued in this state, so the decision is Allow and
    // no confirmation is needed.
    state.dialog = ExecutionDialog{exec_handle(true), std::string("Registro salvo em: x")};
    handle_close_request(state, recorded);
    EXPECT_FALSE(recorded.cancel_close_command);
}

TEST_F(FrameCloseRequest, NoRequestNoChange) {
    apply_view(state, "pending");
    // close_requested keeps its default here. The queue is filled on purpose: with a request, this
    // same state would get the exit confirmation.
    Viewport quiet;
    handle_close_request(state, quiet);
    EXPECT_FALSE(quiet.cancel_close_command);
    EXPECT_FALSE(state.dialog.has_value());
}

template <class State>
struct FakeJob {
    // The flags are shared with the handles, so a test can finish a job or see its stop request
    // after the handle has moved into the state.
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
    JobHandle<State> handle() { return JobHandle<State>(std::make_shared<JobShared<State>>(), stop, done); }
};

TEST(FrameRepaint, OnlyWhileAJobRuns) {
    AppState state = new_app_state(true, std::nullopt);
    EXPECT_FALSE(wants_job_repaint(running_jobs(state)));

    FakeJob<BenchmarkState> bench;
    state.benchmark_job = bench.handle();
    EXPECT_TRUE(running_jobs(state).benchmark);
    EXPECT_TRUE(wants_job_repaint(running_jobs(state)));
    // The handle in the state shares this flag, so the benchmark stops counting as running
    // although its handle is still stored.
    bench.done->store(true);
    EXPECT_FALSE(wants_job_repaint(running_jobs(state)));  // a finished benchmark asks for nothing

    FakeJob<SpaceScanState> space;
    state.space_job = space.handle();
    EXPECT_TRUE(running_jobs(state).space_scan);
    EXPECT_FALSE(running_jobs(state).benchmark);

    // Sets the third and the fourth flag alone, without building jobs for them, to show that
    // either one is enough to ask for repaints.
    for (const RunningJobs jobs : {RunningJobs{false, false, true, false}, RunningJobs{false, false, false, true}})
        EXPECT_TRUE(wants_job_repaint(jobs));
    EXPECT_DOUBLE_EQ(job_repaint_delay, 0.150);
}

TEST(FrameExit, StopsTheJobsAndWaitsForThem) {
    AppState state = new_app_state(true, std::nullopt);
    FakeJob<BenchmarkState> bench;
    FakeJob<SpaceScanState> space;
    state.benchmark_job = bench.handle();
    state.space_job = space.handle();
    // This job is already finished before the exit begins, yet its stop flag is expected to be set
    // below as well.
    space.done->store(true);

    // A worker that, like the benchmark, cleans up after it sees the stop flag.
    std::thread worker([stop = bench.stop, done = bench.done] {
        while (!stop->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Leaves a gap between seeing stop and reporting done, so the call below meets a job that
        // has been told to stop but is still busy.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        done->store(true);
    });
    // Ten seconds is a ceiling, not a delay: true means the jobs reported done before it ran out.
    // A fatal assertion here would leave the test before the join, and destroying a joinable
    // std::thread terminates the program.
    EXPECT_TRUE(stop_jobs_for_exit(state, std::chrono::seconds(10)));
    worker.join();
    EXPECT_TRUE(bench.stop->load());
    EXPECT_TRUE(space.stop->load());
    EXPECT_TRUE(bench.done->load());
}

TEST(FrameExit, GivesUpOnAJobThatNeverEnds) {
    AppState state = new_app_state(true, std::nullopt);
    FakeJob<BenchmarkState> stuck;
    state.benchmark_job = stuck.handle();
    // Nothing ever sets done, so the wait runs into its 30 ms limit and returns false. The stop
    // request must have been made all the same.
    EXPECT_FALSE(stop_jobs_for_exit(state, std::chrono::milliseconds(30)));
    EXPECT_TRUE(stuck.stop->load());
}

TEST(FrameResizeAreas, EdgesAndCornersOfThePanel) {
    const auto areas = resize_areas({100, 50, 1370, 940});
    struct Expected {
        PanelRect rect;
        ResizeDirection direction;
        PointerShape pointer;
    };
    using D = ResizeDirection;
    using P = PointerShape;
    // The order is part of the contract, since areas are compared by index. Rectangles are left,
    // top, right, bottom: the east strip starts at 1370 - 5 = 1365, and the south-east corner at
    // 1370 - 14 = 1356 and 940 - 14 = 926. That larger corner overlaps the ends of the east and
    // south strips.
    const Expected expected[8] = {
        {{100, 55, 105, 935}, D::West, P::ResizeHorizontal},
        {{1365, 55, 1370, 935}, D::East, P::ResizeHorizontal},
        {{105, 50, 1365, 53}, D::North, P::ResizeVertical},  // 3 high, not 5
        {{105, 935, 1365, 940}, D::South, P::ResizeVertical},
        {{100, 50, 105, 55}, D::NorthWest, P::ResizeNwSe},
        {{1365, 50, 1370, 55}, D::NorthEast, P::ResizeNeSw},
        {{100, 935, 105, 940}, D::SouthWest, P::ResizeNeSw},
        {{1356, 926, 1370, 940}, D::SouthEast, P::ResizeNwSe},  // 14 × 14
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(areas[i].rect, expected[i].rect);
        EXPECT_EQ(areas[i].direction, expected[i].direction);
        EXPECT_EQ(areas[i].pointer, expected[i].pointer);
    }
}

TEST(FrameResizeAreas, ScaleWithTheContentScale) {
    // At scale 2 the side strips grow from 5 to 10, the top strip from 3 to 6 and the large corner
    // from 14 to 28, which gives 2000 - 28 = 1972 and 1000 - 28 = 972.
    const auto areas = resize_areas({0, 0, 2000, 1000}, 2.0f);
    EXPECT_EQ(areas[2].rect, (PanelRect{10, 0, 1990, 6}));
    EXPECT_EQ(areas[7].rect, (PanelRect{1972, 972, 2000, 1000}));
}

}  // namespace
}  // namespace halvorine
