// The bridge between the interface thread and one background job: a state
// record behind one mutex, a stop flag (interface -> worker) and a done flag
// (worker -> interface). The worker sets done as its very last act, even when
// its body throws; releasing a handle sets stop first and never waits.
#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace halvorine {

template <class State>
struct JobShared {
    std::mutex mutex;
    State state;
};

// What the worker holds: its own references to the three shared parts.
template <class State>
struct JobContext {
    std::shared_ptr<JobShared<State>> shared;
    std::shared_ptr<std::atomic<bool>> stop;
    std::shared_ptr<std::atomic<bool>> done;

    bool stop_requested() const { return stop->load(); }

    // Writes progress or results under the job's mutex; never do file, device
    // or process work inside `write`.
    template <class F>
    void update(F&& write) const {
        std::lock_guard lock(shared->mutex);
        write(shared->state);
    }
};

// Sets done when it goes out of scope, however the body ends.
class DoneGuard {
public:
    explicit DoneGuard(std::shared_ptr<std::atomic<bool>> done) : done_(std::move(done)) {}
    DoneGuard(const DoneGuard&) = delete;
    DoneGuard& operator=(const DoneGuard&) = delete;
    ~DoneGuard() {
        if (done_) done_->exchange(true);
    }

private:
    std::shared_ptr<std::atomic<bool>> done_;
};

// Move-only: a copy of a dialog or page must never be able to stop its job.
// An empty handle (default-made or moved from) has no job: it is not running,
// not done, and stopping or releasing it does nothing.
template <class State>
class JobHandle {
public:
    JobHandle() = default;
    JobHandle(std::shared_ptr<JobShared<State>> shared, std::shared_ptr<std::atomic<bool>> stop,
              std::shared_ptr<std::atomic<bool>> done)
        : shared_(std::move(shared)), stop_(std::move(stop)), done_(std::move(done)) {}
    JobHandle(const JobHandle&) = delete;
    JobHandle& operator=(const JobHandle&) = delete;
    JobHandle(JobHandle&& other) noexcept = default;
    // Replacing a handle releases the job it held, which asks that job to stop.
    JobHandle& operator=(JobHandle&& other) noexcept {
        if (this != &other) {
            release();
            shared_ = std::move(other.shared_);
            stop_ = std::move(other.stop_);
            done_ = std::move(other.done_);
        }
        return *this;
    }
    ~JobHandle() { release(); }

    bool has_job() const { return shared_ != nullptr; }
    bool is_running() const { return done_ && !done_->load(); }
    bool is_done() const { return done_ && done_->load(); }
    void request_stop() const {
        if (stop_) stop_->exchange(true);
    }

    // Reads the state under the mutex; keep `reader` short (one frame's copy).
    // Only for a handle that has a job.
    template <class F>
    decltype(auto) read(F&& reader) const {
        std::lock_guard lock(shared_->mutex);
        return reader(std::as_const(shared_->state));
    }
    // A copy of the whole state, taken under the mutex. Only for a handle that has a job.
    State snapshot() const {
        std::lock_guard lock(shared_->mutex);
        return shared_->state;
    }

    // For tests and for the rare caller that must wait (never the interface).
    const std::shared_ptr<std::atomic<bool>>& done_flag() const { return done_; }
    const std::shared_ptr<std::atomic<bool>>& stop_flag() const { return stop_; }

private:
    void release() {
        if (stop_) stop_->exchange(true);
        shared_.reset();
        stop_.reset();
        done_.reset();
    }

    std::shared_ptr<JobShared<State>> shared_;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::shared_ptr<std::atomic<bool>> done_;
};

// The text handed to a job's failure writer when something that is not a
// std::exception was thrown.
inline constexpr const char* unknown_failure_text = "erro desconhecido";

// Starts `body(const JobContext<State>&)` on a new detached thread. When the
// body throws, `on_failure(State&, text)` records the failure under the mutex
// before done is set, so an abnormal end is never shown as a success. The body
// (with every input it captured) is destroyed before done is set, so a job
// seen done holds nothing any more. When no thread can be created the job is
// finished at once with that failure.
template <class State, class Body, class OnFailure>
JobHandle<State> start_job(State initial, Body body, OnFailure on_failure) {
    auto shared = std::make_shared<JobShared<State>>();
    shared->state = std::move(initial);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto done = std::make_shared<std::atomic<bool>>(false);
    JobContext<State> context{shared, stop, done};

    // Recording a failure may itself throw (out of memory); that must not
    // escape the thread, where it would end the program before done is set.
    auto record_failure = [](const JobContext<State>& ctx, OnFailure& write_failure, const char* text) noexcept {
        try {
            ctx.update([&](State& state) { write_failure(state, std::string(text)); });
        } catch (...) {
        }
    };

    auto run = [context, body = std::move(body), on_failure, record_failure]() mutable noexcept {
        DoneGuard guard(context.done);
        // Declared after the guard, so destroyed before it sets done.
        Body local_body = std::move(body);
        try {
            local_body(context);
        } catch (const std::exception& error) {
            record_failure(context, on_failure, error.what());
        } catch (...) {
            record_failure(context, on_failure, unknown_failure_text);
        }
    };
    try {
        std::thread(std::move(run)).detach();
    } catch (const std::exception& error) {
        try {
            std::lock_guard lock(shared->mutex);
            on_failure(shared->state, std::string(error.what()));
        } catch (...) {
        }
        done->exchange(true);
    }
    return JobHandle<State>(std::move(shared), std::move(stop), std::move(done));
}

}  // namespace halvorine
