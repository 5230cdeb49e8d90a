/*
 * Tells whether the process is elevated, relaunches it elevated, and finds its own executable and
 * the Windows folders. One helper fetches the executable path as UTF-16 for both the relaunch and
 * the public text form. The folder queries share another helper that falls back to a fixed path.
 */
#include <windows.h>
#include <shellapi.h>

#include "platform/platform.h"
#include "platform/win32/text.h"

namespace halvorine::platform {

bool is_elevated() {
    HANDLE token = nullptr;
    // A token that cannot be opened or queried counts as not elevated.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    TOKEN_ELEVATION elevation{};
    DWORD returned = 0;
    BOOL ok = GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &returned);
    CloseHandle(token);
    return ok && elevation.TokenIsElevated != 0;
}

namespace {

// Grows the buffer until the whole path fits: a cut-off path must never be used.
std::optional<std::wstring> own_executable_wide() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return std::nullopt;
        // A cut-off path returns the full buffer size, so only a smaller count proves the path is
        // complete.
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        // Doubling from 260 reaches 33280 on the eighth try, the last one before giving up.
        if (path.size() >= 32768) return std::nullopt;
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::optional<std::string> own_executable_path() {
    auto path = own_executable_wide();
    if (!path) return std::nullopt;
    return win32::executable_path_text(*path);
}

bool relaunch_elevated() {
    auto path = own_executable_wide();
    if (!path) return false;
    // The UTF-16 path is passed as it came, since a trip through UTF-8 could replace units and
    // name another file.
    HINSTANCE result = ShellExecuteW(nullptr, L"runas", path->c_str(), L"--no-elevate", nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

namespace {

// A reply from 1 to 259 units is a path; 0 (failure) or 260 and more (too long) is not.
std::string folder_or(UINT (*query)(LPWSTR, UINT), const char* fallback) {
    wchar_t buffer[260] = {};
    UINT n = query(buffer, 260);
    if (n == 0 || n >= 260) return fallback;
    return win32::to_utf8(std::wstring(buffer, n));
}

// These wrappers give the WINAPI functions the plain calling convention that folder_or's pointer
// expects.
UINT system_folder(LPWSTR buffer, UINT size) { return GetSystemDirectoryW(buffer, size); }
UINT windows_folder(LPWSTR buffer, UINT size) { return GetWindowsDirectoryW(buffer, size); }

}  // namespace

std::string system_directory() { return folder_or(system_folder, "C:\\Windows\\System32"); }

std::string explorer_path() {
    std::string folder = folder_or(windows_folder, "C:\\Windows");
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder + "explorer.exe";
}

}  // namespace halvorine::platform
