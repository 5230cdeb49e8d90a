/*
 * Pins down the contract of JobHandle and start_job with small bodies run on worker threads. A
 * body changes the shared state through its JobContext, the handle reads it back, and the done
 * flag is the signal that the state is final. Several tests copy the stop or done flag out of a
 * handle first, so they can still watch a job after its handle was moved, replaced or destroyed.
 * Gates hold a worker at a known point, which makes the order of release and stop certain.
 */
#include "jobs/job_handle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace halvorine {
namespace {

struct TestState {
    std::vector<int> items;
    std::optional<std::string> failure;
};

// A copy of a dialog or page must never be able to stop its job.
static_assert(!std::is_copy_constructible_v<JobHandle<TestState>>);
static_assert(!std::is_copy_assignable_v<JobHandle<TestState>>);
// A throwing move could lose a job halfway between two owners, so both moves are required to be
// noexcept.
static_assert(std::is_nothrow_move_constructible_v<JobHandle<TestState>>);
static_assert(std::is_nothrow_move_assignable_v<JobHandle<TestState>>);

// Handed to start_job as the failure callback, which stores the text of an exception that escaped
// the body.
void record_failure(TestState& state, const std::string& text) { state.failure = text; }

// Takes the flag and not the handle, so it also works when the handle is already gone. It gives up
// after 60000 rounds of 1 ms.
bool wait_until(const std::shared_ptr<std::atomic<bool>>& flag) {
    for (int i = 0; i < 60000; ++i) {
        if (flag->load()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Opens on destruction too, so a failed assertion never leaves a worker stuck.
class Gate {
public:
    ~Gate() { open(); }
    void open() {
        if (!opened_.exchange(true)) promise_.set_value();
    }
    // Returned by value: a worker holding its own copy can still wait after the Gate is destroyed.
    std::shared_future<void> future() const { return future_; }

private:
    std::promise<void> promise_;
    std::shared_future<void> future_ = promise_.get_future().share();
    std::atomic<bool> opened_{false};
};

TEST(JobHandle, DoneIsSeenOnlyWithTheFinalState) {
    // Spin on done without sleeping: a done flag set before the last write
    // would show up here as a short list.
    for (int run = 0; run < 50; ++run) {
        // Repeated 50 times because a wrong order between the last write and the done flag would
        // show up just now and then.
        auto handle = start_job(
            TestState{},
            [](const JobContext<TestState>& job) {
                for (int i = 0; i < 20; ++i) job.update([&](TestState& state) { state.items.push_back(i); });
            },
            record_failure);
        while (!handle.is_done()) std::this_thread::yield();
        TestState state = handle.snapshot();
        ASSERT_EQ(state.items.size(), 20u);
        EXPECT_FALSE(state.failure);
        EXPECT_FALSE(handle.is_running());
    }
}

TEST(JobHandle, AnExceptionBecomesTheFailureTextAndStillSetsDone) {
    struct Case {
        std::function<void()> thrower;
        std::string expected;
    };
    // The int is not a std::exception and carries no message, so the fixed unknown_failure_text
    // stands in for it.
    std::vector<Case> cases = {
        {[] { throw std::runtime_error("disco sumiu"); }, "disco sumiu"},
        {[] { throw 42; }, unknown_failure_text},
    };
    for (const auto& c : cases) {
        auto handle = start_job(
            TestState{},
            [thrower = c.thrower](const JobContext<TestState>& job) {
                job.update([](TestState& state) { state.items.push_back(1); });
                thrower();
            },
            record_failure);
        ASSERT_TRUE(wait_until(handle.done_flag()));
        TestState state = handle.snapshot();
        EXPECT_EQ(state.failure, c.expected);
        // What the body wrote before throwing is kept; the failure is added to the state and does
        // not reset it.
        EXPECT_EQ(state.items, std::vector<int>{1});
    }
}

// The token is moved into the body, leaving the weak pointer to watch it. It can have expired at
// done only if the body was destroyed before the flag was set.
TEST(JobHandle, TheBodyAndWhatItHoldsAreGoneWhenDoneIsSeen) {
    auto token = std::make_shared<int>(7);
    std::weak_ptr<int> watch = token;
    auto handle = start_job(
        TestState{}, [token = std::move(token)](const JobContext<TestState>& job) {
            job.update([&](TestState& state) { state.items.push_back(*token); });
        },
        record_failure);
    ASSERT_TRUE(wait_until(handle.done_flag()));
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(handle.snapshot().items, std::vector<int>{7});
}

TEST(JobHandle, ReleasingARunningJobStopsItAndLeavesItsStateToTheWorker) {
    Gate gate;
    auto saw_stop = std::make_shared<std::atomic<bool>>(false);
    auto handle = std::make_optional(start_job(
        TestState{},
        [future = gate.future(), saw_stop](const JobContext<TestState>& job) {
            future.wait();
            saw_stop->store(job.stop_requested());
            // Writes into a state nobody reads any more; it must still be alive.
            job.update([](TestState& state) { state.items.assign(1000, 5); });
        },
        record_failure));
    std::shared_ptr<std::atomic<bool>> done = handle->done_flag();
    handle.reset();  // closing the window or tab that held it
    // Opened after the reset, so the body reads the stop flag when it is sure to be set. The other
    // order would make saw_stop a matter of timing.
    gate.open();
    ASSERT_TRUE(wait_until(done));
    EXPECT_TRUE(saw_stop->load());
}

TEST(JobHandle, MovingAHandleNeitherStopsNorLosesTheJob) {
    Gate gate;
    JobHandle<TestState> first = start_job(
        TestState{}, [future = gate.future()](const JobContext<TestState>&) { future.wait(); }, record_failure);
    auto stop = first.stop_flag();
    JobHandle<TestState> moved = std::move(first);
    EXPECT_FALSE(first.has_job());
    EXPECT_FALSE(first.is_running());
    { JobHandle<TestState> gone = std::move(first); }  // an empty handle releases nothing
    // Neither the move nor the destruction of the emptied handle may touch the flag that the job
    // now shares with moved.
    EXPECT_FALSE(stop->load());
    EXPECT_TRUE(moved.is_running());

    // Replacing the handle with another job releases the first: its stop is set.
    moved = start_job(TestState{}, [](const JobContext<TestState>&) {}, record_failure);
    EXPECT_TRUE(stop->load());
    // Lets the replaced job's worker end; it was still waiting on the gate although its stop flag
    // was set.
    gate.open();
    ASSERT_TRUE(wait_until(moved.done_flag()));
}

TEST(JobHandle, RequestStopKeepsTheHandleAndItsResult) {
    auto handle = start_job(
        TestState{},
        [](const JobContext<TestState>& job) {
            while (!job.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            job.update([](TestState& state) { state.items.push_back(9); });
        },
        record_failure);
    // The body loops until it sees the stop, so done can be reached just through this call. Unlike
    // a release, it leaves the state readable.
    handle.request_stop();
    ASSERT_TRUE(wait_until(handle.done_flag()));
    EXPECT_TRUE(handle.has_job());
    EXPECT_EQ(handle.read([](const TestState& state) { return state.items; }), std::vector<int>{9});
}

TEST(JobHandle, AnEmptyHandleIsNotRunning) {
    JobHandle<TestState> empty;
    EXPECT_FALSE(empty.has_job());
    EXPECT_FALSE(empty.is_running());
    // An empty handle is neither running nor done, so "not running" must not be read as
    // "finished".
    EXPECT_FALSE(empty.is_done());
    empty.request_stop();
}

}  // namespace
}  // namespace halvorine
