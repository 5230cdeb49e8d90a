// Reading the system's replies: little-endian fields out of byte buffers and
// the UTF-8 texts inside them. No Windows header; a field that does not fit
// in the buffer reads as 0, so a short reply can never be read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace halvorine {

using Bytes = std::span<const std::uint8_t>;

std::uint8_t read_u8(Bytes bytes, std::size_t at);
std::uint16_t read_u16(Bytes bytes, std::size_t at);
std::uint32_t read_u32(Bytes bytes, std::size_t at);
std::uint64_t read_u64(Bytes bytes, std::size_t at);

// Appends one code point (U+0000 to U+10FFFF) as UTF-8.
void append_utf8(std::string& out, char32_t c);
// Each ill-formed sequence (a maximal subpart, as Unicode recommends) becomes U+FFFD.
std::string decode_utf8_lossy(Bytes bytes);
std::string decode_utf8_lossy(std::string_view bytes);
// Removes Unicode White_Space from both ends of a valid UTF-8 text.
std::string trim_white_space(std::string_view text);
// The first code point of a valid UTF-8 text (0 for an empty one).
char32_t first_code_point(std::string_view text);

}  // namespace halvorine
