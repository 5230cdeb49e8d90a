// Files for the Linux stand-in: exclusive creation with O_CREAT | O_EXCL, so
// a name that is taken is never opened, whoever created it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

namespace halvorine::platform {

namespace {

std::string os_error_text(int code) {
    char buffer[256] = {};
    // The GNU form: returns the text, which may or may not live in `buffer`.
    std::string text = strerror_r(code, buffer, sizeof buffer);
    return text + " (os error " + std::to_string(code) + ")";
}

}  // namespace

bool directory_exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string join_path(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

ExclusiveCreate create_file_exclusive(const std::string& path, const std::string& bytes) {
    ExclusiveCreate result;
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == EEXIST)
            result.exists = true;
        else
            result.error = os_error_text(errno);
        return result;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = os_error_text(errno);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // close may report a delayed write failure; it must not pass as success.
    if (::close(fd) != 0 && !result.error && errno != EINTR) result.error = os_error_text(errno);
    return result;
}

}  // namespace halvorine::platform
