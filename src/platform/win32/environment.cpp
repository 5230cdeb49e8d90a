/*
 * Reads one environment variable as UTF-8, asking Windows for its length first.
 */
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/text.h"

namespace halvorine::platform {

std::optional<std::string> get_env(const std::string& name) {
    std::wstring wide_name = win32::to_wide(name);
    DWORD needed = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (needed == 0) return std::nullopt;
    std::wstring value(needed, L'\0');
    DWORD got = GetEnvironmentVariableW(wide_name.c_str(), value.data(), needed);
    // The first length counts the terminator, this one does not: ten characters give 11, then 10.
    // An empty value, or one that grew in between, yields none.
    if (got == 0 || got >= needed) return std::nullopt;
    value.resize(got);
    return win32::to_utf8_strict(value);
}

}  // namespace halvorine::platform
