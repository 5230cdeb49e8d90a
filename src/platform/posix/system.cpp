// Stand-ins for the Windows system queries. The folder texts are the ones the
// Windows build falls back to, so scripts and paths read the same on both.
#include <unistd.h>

#include "platform/platform.h"

namespace halvorine::platform {

bool is_elevated() { return geteuid() == 0; }

// Never sudo or pkexec: a restart with other rights is a Windows affair.
bool relaunch_elevated() { return false; }

std::string system_directory() { return "C:\\Windows\\System32"; }

std::string explorer_path() { return "C:\\Windows\\explorer.exe"; }

}  // namespace halvorine::platform
