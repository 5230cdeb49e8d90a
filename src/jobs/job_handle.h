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
template <class State>
class JobHandle {
public:
    JobHandle(std::shared_ptr<JobShared<State>> shared, std::shared_ptr<std::atomic<bool>> stop,
              std::shared_ptr<std::atomic<bool>> done)
        : shared_(std::move(shared)), stop_(std::move(stop)), done_(std::move(done)) {}
    JobHandle(const JobHandle&) = delete;
    JobHandle& operator=(const JobHandle&) = delete;
    JobHandle(JobHandle&& other) noexcept = default;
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

    bool is_running() const { return done_ && !done_->load(); }
    bool is_done() const { return done_ && done_->load(); }
    void request_stop() const {
        if (stop_) stop_->exchange(true);
    }

    // Reads the state under the mutex; keep `read` short (one frame's copy).
    template <class F>
    decltype(auto) read(F&& read) const {
        std::lock_guard lock(shared_->mutex);
        return read(std::as_const(shared_->state));
    }
    // A copy of the whole state, taken under the mutex.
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

// Starts `body(const JobContext<State>&)` on a new detached thread. When the
// body throws, `on_failure(State&, text)` records the failure under the mutex
// before done is set, so an abnormal end is never shown as a success. When no
// thread can be created the job is finished at once with that failure.
template <class State, class Body, class OnFailure>
JobHandle<State> start_job(State initial, Body body, OnFailure on_failure) {
    auto shared = std::make_shared<JobShared<State>>();
    shared->state = std::move(initial);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto done = std::make_shared<std::atomic<bool>>(false);
    JobContext<State> context{shared, stop, done};

    auto run = [context, body = std::move(body), on_failure]() mutable {
        DoneGuard guard(context.done);
        try {
            body(context);
        } catch (const std::exception& error) {
            context.update([&](State& state) { on_failure(state, std::string(error.what())); });
        } catch (...) {
            context.update([&](State& state) { on_failure(state, std::string("Erro interno inesperado.")); });
        }
    };
    try {
        std::thread(std::move(run)).detach();
    } catch (const std::exception& error) {
        {
            std::lock_guard lock(shared->mutex);
            on_failure(shared->state, std::string(error.what()));
        }
        done->exchange(true);
    }
    return JobHandle<State>(std::move(shared), std::move(stop), std::move(done));
}

}  // namespace halvorine
