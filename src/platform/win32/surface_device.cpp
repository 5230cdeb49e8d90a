// The surface test's device reads on Windows. The handle is opened for
// reading only; reads give their position in the OVERLAPPED record, so no
// shared file pointer is moved between chunks.
#include <windows.h>

#include <chrono>
#include <limits>

#include "platform/platform.h"
#include "platform/win32/text.h"

namespace halvorine::platform {

namespace {

HANDLE to_handle(ReadDevice device) { return reinterpret_cast<HANDLE>(device.value); }

}  // namespace

ReadDeviceOpening open_device_for_reading(const std::string& path) {
    ReadDeviceOpening opening;
    const std::wstring wide = win32::to_wide(path);
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        opening.access_denied = code == ERROR_ACCESS_DENIED || code == ERROR_PRIVILEGE_NOT_HELD;
        opening.error = win32::system_error_text(code);
        return opening;
    }
    opening.device = ReadDevice{reinterpret_cast<std::uintptr_t>(handle)};
    return opening;
}

bool read_device_at(ReadDevice device, std::uint64_t position, std::uint8_t* into, std::size_t length) {
    std::size_t done = 0;
    int interruptions = 0;
    while (done < length) {
        const std::uint64_t at = position + done;
        if (at < position) return false;  // past the end of any device
        const std::size_t remaining = length - done;
        const DWORD want =
            static_cast<DWORD>(remaining < std::numeric_limits<DWORD>::max() ? remaining
                                                                             : std::numeric_limits<DWORD>::max());
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        if (!ReadFile(to_handle(device), into + done, want, &got, &where)) {
            // An interrupted read is asked again, a few times: a device that
            // keeps aborting counts as a failed read, never as a hang.
            if (GetLastError() == ERROR_OPERATION_ABORTED && ++interruptions < 8) continue;
            return false;
        }
        if (got == 0) return false;  // the device ended before the chunk was full
        done += got;
    }
    return true;
}

void close_read_device(ReadDevice device) { CloseHandle(to_handle(device)); }

double read_clock_seconds() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

}  // namespace halvorine::platform
