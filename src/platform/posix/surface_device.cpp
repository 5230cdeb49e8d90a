// Stand-in for the surface test's device reads: plain read-only files through
// open(2) and pread(2). "\\.\PhysicalDriveN" names no file here, so on Linux
// the test ends at once with its opening message.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>

#include "platform/platform.h"

namespace halvorine::platform {

ReadDeviceOpening open_device_for_reading(const std::string& path) {
    ReadDeviceOpening opening;
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int code = errno;
        opening.access_denied = code == EACCES || code == EPERM;
        opening.error = std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
        return opening;
    }
    opening.device = ReadDevice{static_cast<std::uintptr_t>(fd)};
    return opening;
}

bool read_device_at(ReadDevice device, std::uint64_t position, std::uint8_t* into, std::size_t length) {
    const int fd = static_cast<int>(device.value);
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    std::size_t done = 0;
    while (done < length) {
        const std::uint64_t at = position + done;
        if (at < position || at > largest) return false;
        const ssize_t got = ::pread(fd, into + done, length - done, static_cast<off_t>(at));
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return false;  // the file ended before the chunk was full
        done += static_cast<std::size_t>(got);
    }
    return true;
}

void close_read_device(ReadDevice device) { ::close(static_cast<int>(device.value)); }

double read_clock_seconds() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

}  // namespace halvorine::platform
