// The one door to the operating system. Plain structs and functions; the
// Win32 implementation lives in win32/, a POSIX stand-in in posix/ so the
// program builds and runs on Linux. Nothing here interprets a reply: callers
// above this layer get raw bytes and records and make sense of them.
// Texts are UTF-8 on both sides of this header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace halvorine::platform {

// ---------------------------------------------------------------- environment

// The value of an environment variable; none when it is unset or not valid text.
std::optional<std::string> get_env(const std::string& name);

// ---------------------------------------------------------------- devices and volumes

// ---------------------------------------------------------------- system folders and elevation

// The process token is elevated (false when it cannot be asked).
bool is_elevated();
// The shell accepted to start this program again with administrator rights
// and the single argument "--no-elevate".
bool relaunch_elevated();
// The Windows system folder ("C:\Windows\System32" when it cannot be had).
std::string system_directory();
// "explorer.exe" in the Windows folder.
std::string explorer_path();

// ---------------------------------------------------------------- processes

// ---------------------------------------------------------------- files and clock

}  // namespace halvorine::platform
