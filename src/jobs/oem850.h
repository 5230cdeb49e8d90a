// Console output of the system's own tools (chkdsk) arrives in the OEM code
// page 850. Every byte maps to exactly one character, so decoding never fails
// and never drops a byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace halvorine {

// Below 0x80 the character with that code; from 0x80 on the character code
// page 850 puts there.
char32_t decode_oem850_byte(std::uint8_t byte);

// The bytes as UTF-8 text, in their order, with line ends normalised: every
// carriage return that ends a line (right before a line feed, or at the very
// end) goes, so "\r\n" and "\r\r\n" become "\n"; a carriage return inside a
// line stays, and so does a final line feed.
std::string decode_oem850(std::string_view bytes);

}  // namespace halvorine
