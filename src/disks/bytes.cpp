/*
 * Turns raw reply bytes into integers and clean UTF-8 text. The fixed-width readers share one
 * bounds-checked little-endian loop. Text passes through decode_utf8_lossy first, which yields
 * valid UTF-8; trimming and first_code_point then rely on that validity, because their shared
 * decoder checks only the length and not the byte ranges.
 */
#include "disks/bytes.h"

namespace halvorine {
namespace {

// Adds up `width` bytes, lowest first: 34 12 reads as 0x1234. The position is compared with the
// size before the subtraction, which would otherwise wrap for a position past the end. A field cut
// short gives 0, not its partial value: 4 bytes at 6 in a buffer of 8 leave only 2, so the answer
// is 0.
std::uint64_t read_le(Bytes bytes, std::size_t at, std::size_t width) {
    if (at > bytes.size() || bytes.size() - at < width) return 0;
    std::uint64_t value = 0;
    // Each byte is widened to 64 bits before the shift, which reaches 56 for the last byte of an
    // 8-byte field.
    for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{bytes[at + i]} << (8 * i);
    return value;
}

// Length of the well-formed sequence starting with `lead` and the range its
// second byte must lie in (Unicode Table 3-7); 0 for a byte that starts none.
struct Lead {
    std::size_t length;
    std::uint8_t low;
    std::uint8_t high;
};

// The narrowed second-byte ranges keep out what the length alone would let through: E0 and F0
// reject overlong forms, ED rejects the surrogates U+D800 to U+DFFF, and F4 stops at U+10FFFF.
// Continuation bytes, C0, C1 and F5 upwards start nothing.
Lead lead_of(std::uint8_t b) {
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Decodes the code point at `at` of valid UTF-8 and its length.
char32_t decode_at(std::string_view text, std::size_t at, std::size_t& length) {
    // Needs `at` below the text's size. C3 A9 gives length 2, then 3 shifted left by 6 plus 0x29,
    // which is U+00E9.
    const auto b = static_cast<unsigned char>(text[at]);
    length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // A sequence cut off by the end is shortened, so the loop below stays inside the text.
    if (at + length > text.size()) length = text.size() - at;
    char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return c;
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

// The size of the code point picks one to four bytes; each byte after the first carries six bits.
// U+20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::uint8_t read_u8(Bytes bytes, std::size_t at) { return static_cast<std::uint8_t>(read_le(bytes, at, 1)); }
std::uint16_t read_u16(Bytes bytes, std::size_t at) { return static_cast<std::uint16_t>(read_le(bytes, at, 2)); }
std::uint32_t read_u32(Bytes bytes, std::size_t at) { return static_cast<std::uint32_t>(read_le(bytes, at, 4)); }
std::uint64_t read_u64(Bytes bytes, std::size_t at) { return read_le(bytes, at, 8); }

std::string decode_utf8_lossy(std::string_view bytes) {
    return decode_utf8_lossy(Bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string decode_utf8_lossy(Bytes bytes) {
    std::string out;
    // Only a first guess: a single bad byte grows to the three bytes of U+FFFD.
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t b = bytes[i];
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        const Lead lead = lead_of(b);
        if (lead.length == 0) {
            append_utf8(out, U'\uFFFD');
            ++i;
            continue;
        }
        std::size_t good = 1;  // bytes of the sequence found well-formed so far
        while (good < lead.length && i + good < bytes.size()) {
            const std::uint8_t next = bytes[i + good];
            const std::uint8_t low = good == 1 ? lead.low : 0x80;
            const std::uint8_t high = good == 1 ? lead.high : 0xBF;
            // The offending byte is left unconsumed and is examined again as a possible start. E2
            // 82 41 therefore gives one U+FFFD followed by "A".
            if (next < low || next > high) break;
            ++good;
        }
        if (good == lead.length) {
            out.append(reinterpret_cast<const char*>(bytes.data() + i), good);
        } else {
            append_utf8(out, U'\uFFFD');
        }
        // `good` is at least 1, so the loop moves forward even on a bad sequence.
        i += good;
    }
    return out;
}

// Walks forward only, since code points vary in length. For " a b " begin stops at 1 and end moves
// to 2 and then 4, keeping the inner space. A text of nothing but white space leaves both at its
// end and returns empty.
std::string trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t length = 0;
        if (!is_white_space(decode_at(text, begin, length))) break;
        begin += length;
    }
    std::size_t end = begin;  // end of the last code point that is not white space
    std::size_t at = begin;
    while (at < text.size()) {
        std::size_t length = 0;
        const char32_t c = decode_at(text, at, length);
        at += length;
        if (!is_white_space(c)) end = at;
    }
    return std::string(text.substr(begin, end - begin));
}

char32_t first_code_point(std::string_view text) {
    if (text.empty()) return 0;
    std::size_t length = 0;
    return decode_at(text, 0, length);
}

}  // namespace halvorine
