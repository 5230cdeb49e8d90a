// The benchmark's test file on Windows: exclusive creation, then reads and
// writes that bypass the system cache, so the speeds are the drive's own.
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/platform.h"
#include "platform/win32/text.h"

namespace halvorine::platform {

namespace {

// With all three kinds of sharing allowed, an open handle here does not stop another open of the
// same file or its deletion by name.
constexpr DWORD ordinary_sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string last_error_text() { return win32::system_error_text(GetLastError()); }

HANDLE handle_of(UnbufferedFile file) { return reinterpret_cast<HANDLE>(file.value); }

// Sets the handle's own file pointer, which each later ReadFile or WriteFile then advances. Calls
// on one handle must therefore not overlap, or one would move the position under the other.
std::optional<std::string> seek(HANDLE handle, std::uint64_t offset) {
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(handle, position, nullptr, FILE_BEGIN)) return last_error_text();
    return std::nullopt;
}

// ReadFile and WriteFile take 32-bit lengths; blocks never come near that,
// but a longer request is split rather than cut.
constexpr std::size_t largest_piece = 0x40000000;

}  // namespace

// CREATE_NEW fails if the name is taken, so an existing file is never opened or truncated. The
// handle is closed at once because open_unbuffered_file needs one with different flags.
std::optional<std::string> create_new_empty_file(const std::string& path) {
    const HANDLE handle = CreateFileW(win32::to_wide(path).c_str(), GENERIC_WRITE, ordinary_sharing, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return last_error_text();
    CloseHandle(handle);
    return std::nullopt;
}

// OPEN_EXISTING means the file must have been created first. FILE_FLAG_NO_BUFFERING obliges
// callers to keep offsets, lengths and buffer addresses aligned to the sector size; nothing here
// checks that. On success the caller owns the handle and ends it with close_unbuffered_file.
UnbufferedOpen open_unbuffered_file(const std::string& path) {
    const HANDLE handle =
        CreateFileW(win32::to_wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, ordinary_sharing, nullptr,
                    OPEN_EXISTING, FILE_FLAG_NO_BUFFERING | FILE_FLAG_WRITE_THROUGH, nullptr);
    UnbufferedOpen result;
    if (handle == INVALID_HANDLE_VALUE) {
        result.error = last_error_text();
        return result;
    }
    result.file = UnbufferedFile{reinterpret_cast<std::uintptr_t>(handle)};
    return result;
}

std::optional<std::string> unbuffered_read_at(UnbufferedFile file, std::uint64_t offset, std::uint8_t* data,
                                              std::size_t length) {
    const HANDLE handle = handle_of(file);
    if (auto error = seek(handle, offset)) return error;
    std::size_t done = 0;
    while (done < length) {
        // A 2.5 GiB request goes out as 1, 1 and 0.5 GiB. The full piece is a power of two, so
        // splitting keeps later pieces sector-aligned.
        const DWORD want = static_cast<DWORD>(std::min(length - done, largest_piece));
        DWORD got = 0;
        // A synchronous file read is never interrupted on Windows: any
        // failure is final.
        if (!ReadFile(handle, data + done, want, &got, nullptr)) return last_error_text();
        // A successful read of zero bytes means end of file; without this return the loop would
        // never finish.
        if (got == 0) return std::string("fim inesperado do arquivo");
        done += got;
    }
    return std::nullopt;
}

std::optional<std::string> unbuffered_write_at(UnbufferedFile file, std::uint64_t offset, const std::uint8_t* data,
                                               std::size_t length) {
    const HANDLE handle = handle_of(file);
    if (auto error = seek(handle, offset)) return error;
    std::size_t done = 0;
    while (done < length) {
        const DWORD want = static_cast<DWORD>(std::min(length - done, largest_piece));
        DWORD put = 0;
        if (!WriteFile(handle, data + done, want, &put, nullptr)) return last_error_text();
        if (put == 0) return std::string("a gravação não avançou");
        done += put;
    }
    return std::nullopt;
}

void close_unbuffered_file(UnbufferedFile file) { CloseHandle(handle_of(file)); }

std::optional<std::string> remove_file(const std::string& path) {
    if (!DeleteFileW(win32::to_wide(path).c_str())) return last_error_text();
    return std::nullopt;
}

std::string temporary_folder() {
    std::wstring buffer(MAX_PATH + 1, L'\0');
    DWORD n = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    // On success GetTempPathW returns the length without the terminator; when the buffer is too
    // small, it returns the size needed with it. A result above the buffer size thus means one
    // retry at that size. If that fails too, the caller gets an empty string.
    if (n > buffer.size()) {
        buffer.assign(n, L'\0');
        n = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    }
    if (n == 0 || n > buffer.size()) return std::string();
    buffer.resize(n);
    return win32::to_utf8(buffer);
}

std::uint32_t current_process_id() { return static_cast<std::uint32_t>(GetCurrentProcessId()); }

// Whole seconds and the remainder are converted apart. At 10,000,000 ticks a second, 25,000,001
// ticks give 2 × 10^9 plus 5,000,001 × 10^9 / 10^7, or 2,500,000,100 ns.
std::uint64_t monotonic_nanoseconds() {
    // Read once and kept, since the counter's frequency is fixed while the system runs.
    static const std::uint64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<std::uint64_t>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const std::uint64_t ticks = static_cast<std::uint64_t>(now.QuadPart);
    // Split so that ticks × 10^9 cannot overflow.
    return ticks / frequency * 1000000000ull + ticks % frequency * 1000000000ull / frequency;
}

}  // namespace halvorine::platform
