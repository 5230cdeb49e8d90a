// UTF-8 <-> UTF-16 for the Win32 layer only; the rest of the program never
// sees a wide string.
#pragma once

#include <optional>
#include <string>

namespace halvorine::platform::win32 {

std::wstring to_wide(const std::string& utf8);
// Invalid UTF-16 units become U+FFFD.
std::string to_utf8(const std::wstring& wide);
// None when the text is not valid UTF-16.
std::optional<std::string> to_utf8_strict(const std::wstring& wide);
// The program's own path as text. A file name may hold units that are not
// valid UTF-16 (an unpaired surrogate); they become U+FFFD, so the drive
// before the ":" still reads and the program's own drive stays protected.
std::string executable_path_text(const std::wstring& wide);

// The system's own sentence for an error code, without its trailing line end
// ("erro N" when the system has none).
std::string system_message(unsigned long code);
// The same followed by " (os error N)", as the saved-file and device errors show it.
std::string system_error_text(unsigned long code);

}  // namespace halvorine::platform::win32
