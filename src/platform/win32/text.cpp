/*
 * Converts between UTF-8 and UTF-16 and turns Windows error codes into readable text. Conversions
 * of non-empty text call the system twice, first for the length and then to fill a string of
 * exactly that size. The error texts build on each other: system_error_text adds the number to
 * what system_message returns.
 */
#include "platform/win32/text.h"

#include <windows.h>

#include <string>

namespace halvorine::platform::win32 {

std::wstring to_wide(const std::string& utf8) {
    // The API rejects a length of 0, so empty text is answered here. Passing the length explicitly
    // keeps the terminator out of the count.
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string to_utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::optional<std::string> to_utf8_strict(const std::wstring& wide) {
    // Empty text is valid and must stay distinct from none, which means a failed conversion.
    if (wide.empty()) return std::string{};
    int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                nullptr, nullptr);
    // With WC_ERR_INVALID_CHARS an unpaired surrogate makes the sizing call return 0, so bad text
    // is refused before anything is converted.
    if (n <= 0) return std::nullopt;
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

std::string executable_path_text(const std::wstring& wide) { return to_utf8(wide); }

std::string system_message(unsigned long code) {
    wchar_t* buffer = nullptr;
    // The system allocates the text and stores its address in buffer, hence the cast and the
    // LocalFree below. Placeholders such as %1 stay as they are, because no arguments are
    // supplied.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::wstring text;
    if (n != 0 && buffer) text.assign(buffer, n);
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    if (text.empty()) return "erro " + std::to_string(code);
    return to_utf8(text);
}

std::string system_error_text(unsigned long code) {
    return system_message(code) + " (os error " + std::to_string(code) + ")";
}

}  // namespace halvorine::platform::win32
