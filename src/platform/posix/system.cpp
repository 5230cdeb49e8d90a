// Stand-ins for the Windows system queries. The folder texts are the ones the
// Windows build falls back to, so scripts and paths read the same on both.
#include <unistd.h>

#include <vector>

#include "platform/platform.h"

namespace halvorine::platform {

bool is_elevated() { return geteuid() == 0; }

// Never sudo or pkexec: a restart with other rights is a Windows affair.
bool relaunch_elevated() { return false; }

std::string system_directory() { return "C:\\Windows\\System32"; }

std::optional<std::string> own_executable_path() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return std::nullopt;
        if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
        if (buffer.size() >= 65536) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

std::string explorer_path() { return "C:\\Windows\\explorer.exe"; }

}  // namespace halvorine::platform
