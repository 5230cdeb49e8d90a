// Child processes for the Linux build: posix_spawn with three pipes, one
// poll loop that writes standard input while it drains both outputs. A
// detached start has no pipes; a thread of its own reaps the child.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/platform.h"

extern char** environ;

namespace halvorine::platform {

namespace {

std::string error_text(int code) {
    char buffer[256] = {};
    // The GNU form: returns the text, which may or may not live in `buffer`.
    return std::string(strerror_r(code, buffer, sizeof buffer));
}

class Fd {
public:
    Fd() = default;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    bool open() const { return fd_ >= 0; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// Both ends close-on-exec, so a child started by another thread at the same
// time never inherits them; both numbered 3 or above, so moving the child's
// end onto 0, 1 or 2 is always a real dup2 that clears close-on-exec.
bool make_pipe(Fd& read_end, Fd& write_end, int& error) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = errno;
        return false;
    }
    for (int& fd : fds) {
        if (fd < 3) {
            int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
            int saved = errno;
            ::close(fd);
            if (moved < 0) {
                ::close(fds[0] == fd ? fds[1] : fds[0]);
                error = saved;
                return false;
            }
            fd = moved;
        }
    }
    read_end.reset(fds[0]);
    write_end.reset(fds[1]);
    return true;
}

bool set_nonblocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// This program's environment with the requested variables put in place of
// any of the same name. Built apart: the parent's own is never touched.
std::vector<std::string> child_environment(const std::vector<std::pair<std::string, std::string>>& overrides) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        std::string_view name = text.substr(0, text.find('='));
        bool replaced = std::any_of(overrides.begin(), overrides.end(),
                                    [&](const auto& variable) { return variable.first == name; });
        if (!replaced) entries.emplace_back(text);
    }
    for (const auto& [name, value] : overrides) entries.push_back(name + "=" + value);
    return entries;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    out.reserve(texts.size() + 1);
    for (auto& text : texts) out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

// A child whose run cannot be completed must not outlive the call.
void end_child(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Writing into a pipe whose reader has gone raises SIGPIPE, which would end
// the whole program. It is blocked on this thread for the call (the process's
// disposition stays as it is) and a SIGPIPE our own write raised is taken off
// the thread before the mask is restored.
class PipeSignalBlock {
public:
    PipeSignalBlock() {
        sigemptyset(&pipe_set_);
        sigaddset(&pipe_set_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_set_, &old_mask_);
        sigset_t pending;
        sigemptyset(&pending);
        already_pending_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    }
    PipeSignalBlock(const PipeSignalBlock&) = delete;
    PipeSignalBlock& operator=(const PipeSignalBlock&) = delete;
    ~PipeSignalBlock() {
        if (raised_ && !already_pending_) {
            timespec no_wait{};
            sigtimedwait(&pipe_set_, nullptr, &no_wait);
        }
        pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
    }
    void note_raised() { raised_ = true; }
    // The mask the child starts with: the caller's own, SIGPIPE not blocked.
    sigset_t child_mask() const {
        sigset_t mask = old_mask_;
        sigdelset(&mask, SIGPIPE);
        return mask;
    }

private:
    sigset_t pipe_set_;
    sigset_t old_mask_;
    bool already_pending_ = false;
    bool raised_ = false;
};

ProcessResult failure(ProcessFailure kind, int code) {
    ProcessResult result;
    result.failure = kind;
    result.error = error_text(code);
    return result;
}

}  // namespace

ProcessResult run_process(const ProcessRequest& request) {
    PipeSignalBlock signal_block;

    Fd in_read, in_write, out_read, out_write, err_read, err_write;
    int error = 0;
    if (!make_pipe(in_read, in_write, error)) return failure(ProcessFailure::NoInputPipe, error);
    if (!make_pipe(out_read, out_write, error) || !make_pipe(err_read, err_write, error))
        return failure(ProcessFailure::CannotStart, error);
    if (!set_nonblocking(in_write.get()) || !set_nonblocking(out_read.get()) || !set_nonblocking(err_read.get()))
        return failure(ProcessFailure::CannotStart, errno);

    std::vector<std::string> argument_texts;
    argument_texts.push_back(request.program);
    for (const auto& argument : request.arguments) argument_texts.push_back(argument);
    std::vector<char*> argv = pointers(argument_texts);
    std::vector<std::string> environment_texts = child_environment(request.environment);
    std::vector<char*> envp = pointers(environment_texts);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_read.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out_write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_write.get(), STDERR_FILENO);
    if (!request.working_directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, request.working_directory.c_str());

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t child_mask = signal_block.child_mask();
    sigset_t default_signals;
    sigemptyset(&default_signals);
    sigaddset(&default_signals, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &child_mask);
    posix_spawnattr_setsigdefault(&attributes, &default_signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    int spawn_error = ::posix_spawn(&pid, request.program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawn_error != 0) return failure(ProcessFailure::CannotStart, spawn_error);

    // The child's ends belong to the child now; keeping them open here would
    // keep our reads from ever seeing the end of its output.
    in_read.reset();
    out_write.reset();
    err_write.reset();

    ProcessResult result;
    const std::string& input = request.standard_input;
    std::size_t written = 0;
    if (input.empty()) in_write.reset();

    auto fail = [&](ProcessFailure kind, std::string text) {
        end_child(pid);
        result.failure = kind;
        result.error = std::move(text);
        return std::move(result);
    };
    // Once the input cannot be delivered the child is ended at once; what it
    // wrote until then is still read to the end (its death closes the pipes),
    // and it is waited for below like any child.
    std::optional<std::string> write_error;

    char buffer[65536];
    while (in_write.open() || out_read.open() || err_read.open()) {
        pollfd fds[3];
        int count = 0;
        int in_slot = -1, out_slot = -1, err_slot = -1;
        if (in_write.open()) {
            in_slot = count;
            fds[count++] = {in_write.get(), POLLOUT, 0};
        }
        if (out_read.open()) {
            out_slot = count;
            fds[count++] = {out_read.get(), POLLIN, 0};
        }
        if (err_read.open()) {
            err_slot = count;
            fds[count++] = {err_read.get(), POLLIN, 0};
        }
        if (::poll(fds, static_cast<nfds_t>(count), -1) < 0) {
            if (errno == EINTR) continue;
            return fail(ProcessFailure::WaitFailed, error_text(errno));
        }

        if (in_slot >= 0 && fds[in_slot].revents != 0) {
            std::size_t chunk = std::min<std::size_t>(input.size() - written, sizeof buffer);
            ssize_t n = ::write(in_write.get(), input.data() + written, chunk);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
                if (written == input.size()) in_write.reset();  // ends the child's input
            } else if (n == 0) {
                write_error = "nenhum byte foi aceito";
            } else if (errno != EINTR && errno != EAGAIN) {
                if (errno == EPIPE) signal_block.note_raised();
                write_error = error_text(errno);
            }
            if (write_error) {
                ::kill(pid, SIGKILL);
                in_write.reset();
            }
        }

        // Returns false on a read error (errno tells which).
        auto drain = [&](int slot, Fd& fd, std::string& text) {
            if (slot < 0 || fds[slot].revents == 0) return true;
            ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
            if (n > 0) {
                text.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0) {
                fd.reset();
            } else if (errno != EINTR && errno != EAGAIN) {
                return false;
            }
            return true;
        };
        if (!drain(out_slot, out_read, result.out) || !drain(err_slot, err_read, result.err))
            return fail(ProcessFailure::WaitFailed, error_text(errno));
    }

    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, 0) >= 0) break;
        if (errno == EINTR) continue;
        result.failure = ProcessFailure::WaitFailed;
        result.error = error_text(errno);
        return result;
    }
    if (WIFEXITED(status)) {
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.exit_code = 128 + WTERMSIG(status);
    }
    if (write_error) {
        result.failure = ProcessFailure::WriteFailed;
        result.error = std::move(*write_error);
    } else {
        result.failure = ProcessFailure::None;
    }
    return result;
}

std::optional<std::string> start_detached(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> argument_texts;
    argument_texts.push_back(program);
    for (const auto& argument : arguments) argument_texts.push_back(argument);
    std::vector<char*> argv = pointers(argument_texts);

    // The child starts with no signal blocked and in a process group of its
    // own, so an interrupt meant for this program does not reach it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t no_signals;
    sigemptyset(&no_signals);
    posix_spawnattr_setsigmask(&attributes, &no_signals);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    pid_t pid = 0;
    int spawn_error = ::posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (spawn_error != 0) return error_text(spawn_error);

    // Nobody waits for the child, so a thread of its own reaps it when it ends.
    // Without that thread it stays a zombie until this program ends, which
    // harms nothing.
    try {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
    }
    return std::nullopt;
}

}  // namespace halvorine::platform
