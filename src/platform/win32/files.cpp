// Files on Windows: exclusive creation with CREATE_NEW, so a name that is
// taken is never opened, whoever created it.
#include <windows.h>

#include <algorithm>

#include "platform/platform.h"
#include "platform/win32/text.h"

namespace halvorine::platform {

bool directory_exists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(win32::to_wide(path).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so it would pass the directory test if it were
    // not ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string join_path(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '\\' || folder.back() == '/') return folder + name;
    return folder + "\\" + name;
}

ExclusiveCreate create_file_exclusive(const std::string& path, const std::string& bytes) {
    ExclusiveCreate result;
    HANDLE file = CreateFileW(win32::to_wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // A taken name sets only the flag and no error text, so the caller can tell it from a real
        // failure.
        if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)
            result.exists = true;
        else
            result.error = win32::system_error_text(code);
        return result;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile counts in a DWORD, so large data goes out in slices of at most 1 GiB: 2.5 GiB
        // takes three.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) {
            result.error = win32::system_error_text(GetLastError());
            break;
        }
        // A write that succeeds without taking a byte would otherwise repeat this loop forever.
        if (written == 0) {
            result.error = win32::system_error_text(ERROR_WRITE_FAULT);
            break;
        }
        done += written;
    }
    // The close runs whatever happened before, but its error is kept only when no write error is
    // already recorded.
    if (!CloseHandle(file) && !result.error) result.error = win32::system_error_text(GetLastError());
    return result;
}

}  // namespace halvorine::platform
