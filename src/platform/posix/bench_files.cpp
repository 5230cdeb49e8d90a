// The benchmark's test file on POSIX systems: O_DIRECT where the file system
// allows it (tmpfs, for one, refuses it), always synchronous writes.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/platform.h"

namespace halvorine::platform {

namespace {

// Creates, opens, reads, writes and deletes files through raw descriptors, and supplies the clock,
// process number and temporary folder. A file must already exist when open_unbuffered_file is
// called, since that open lacks O_CREAT; its descriptor then travels as an integer inside
// UnbufferedFile until close_unbuffered_file ends its use. Errors from opening, transferring and
// deleting become text through error_text, which takes errno as an argument so it is captured
// right after the failed call.
std::string error_text(int code) {
    char buffer[256] = {};
    // The GNU form: returns the text, which may or may not live in `buffer`.
    return std::string(strerror_r(code, buffer, sizeof buffer)) + " (os error " + std::to_string(code) + ")";
}

int fd_of(UnbufferedFile file) { return static_cast<int>(file.value); }

}  // namespace

std::optional<std::string> create_new_empty_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return error_text(errno);
    ::close(fd);
    return std::nullopt;
}

UnbufferedOpen open_unbuffered_file(const std::string& path) {
    UnbufferedOpen result;
    int fd = -1;
#ifdef O_DIRECT
    fd = ::open(path.c_str(), O_RDWR | O_DIRECT | O_SYNC | O_CLOEXEC);
    // Only EINVAL falls through, with fd still negative, to the open without O_DIRECT below; a
    // missing file or denied permission is reported here.
    if (fd < 0 && errno != EINVAL) {
        result.error = error_text(errno);
        return result;
    }
#endif
    if (fd < 0) fd = ::open(path.c_str(), O_RDWR | O_SYNC | O_CLOEXEC);
    if (fd < 0) {
        result.error = error_text(errno);
        return result;
    }
    result.file = UnbufferedFile{static_cast<std::uintptr_t>(fd)};
    return result;
}

std::optional<std::string> unbuffered_read_at(UnbufferedFile file, std::uint64_t offset, std::uint8_t* data,
                                              std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        // A short read continues where it stopped: with length 8192 and 4096 bytes received, the
        // next call asks for 4096 at offset + 4096.
        const ssize_t got = ::pread(fd_of(file), data + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            return error_text(errno);
        }
        // Zero means end of file; without this return, done would stay put and the loop would
        // never finish.
        if (got == 0) return std::string("fim inesperado do arquivo");
        done += static_cast<std::size_t>(got);
    }
    return std::nullopt;
}

std::optional<std::string> unbuffered_write_at(UnbufferedFile file, std::uint64_t offset, const std::uint8_t* data,
                                               std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t put = ::pwrite(fd_of(file), data + done, length - done, static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR) continue;
            return error_text(errno);
        }
        // Zero progress ends the loop too, as errno holds no reason to report.
        if (put == 0) return std::string("a gravação não avançou");
        done += static_cast<std::size_t>(put);
    }
    return std::nullopt;
}

void close_unbuffered_file(UnbufferedFile file) { ::close(fd_of(file)); }

std::optional<std::string> remove_file(const std::string& path) {
    if (::unlink(path.c_str()) != 0) return error_text(errno);
    return std::nullopt;
}

std::string temporary_folder() {
    // An empty TMPDIR counts as unset.
    if (auto folder = get_env("TMPDIR"); folder && !folder->empty()) return *folder;
    return "/tmp";
}

std::uint32_t current_process_id() { return static_cast<std::uint32_t>(::getpid()); }

std::uint64_t monotonic_nanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened before multiplying: 2 s and 5 ns give 2000000005.
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace halvorine::platform
