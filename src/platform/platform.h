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

// ---------------------------------------------------------------- processes

// ---------------------------------------------------------------- files and clock

}  // namespace halvorine::platform
