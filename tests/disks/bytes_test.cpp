#include "disks/bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace halvorine {
namespace {

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Bytes, LittleEndianFieldsAndShortBuffers) {
    const std::vector<std::uint8_t> b = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
    EXPECT_EQ(read_u8(b, 0), 0x01);
    EXPECT_EQ(read_u16(b, 1), 0x0302);
    EXPECT_EQ(read_u32(b, 0), 0x04030201u);
    EXPECT_EQ(read_u64(b, 1), 0x0908070605040302u);
    // A field that does not fit reads as 0, never past the end.
    EXPECT_EQ(read_u64(b, 2), 0u);
    EXPECT_EQ(read_u32(b, 6), 0u);
    EXPECT_EQ(read_u8(b, 9), 0u);
    EXPECT_EQ(read_u8(b, ~std::size_t{0}), 0u);
    EXPECT_EQ(read_u64(b, ~std::size_t{0} - 3), 0u);
}

TEST(Bytes, LossyUtf8ReplacesEachMaximalSubpart) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    const Case cases[] = {
        {"plain", "plain"},
        {"S\xC3\xA3o", "S\xC3\xA3o"},                   // ã
        {"\xF0\x9F\x92\xBE", "\xF0\x9F\x92\xBE"},       // 4-byte sequence
        {"a\x80z", "a" + r + "z"},                      // lone continuation
        {"a\xC3", "a" + r},                             // cut at the end
        {"\xE2\x82", r},                                // cut 3-byte sequence: one replacement
        {"\xE2\x82z", r + "z"},
        {"\xC0\xAF", r + r},                            // overlong lead never starts a sequence
        {"\xED\xA0\x80", r + r + r},                    // surrogate: second byte out of range
        {"\xF4\x90\x80\x80", r + r + r + r},            // above U+10FFFF
        {"\xF0\x9F\x92z", r + "z"},
        {"\xFF", r},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_utf8_lossy(bytes_of(c.in)), c.out) << c.in;
}

TEST(Bytes, TrimsUnicodeWhiteSpace) {
    EXPECT_EQ(trim_white_space("  ACME  "), "ACME");
    EXPECT_EQ(trim_white_space("\t\r\n\v\fA B\x20"), "A B");
    EXPECT_EQ(trim_white_space("\xC2\xA0X\xE3\x80\x80"), "X");  // no-break space, ideographic space
    EXPECT_EQ(trim_white_space("\xE2\x80\x83Y\xE2\x80\xA8"), "Y");
    EXPECT_EQ(trim_white_space("   "), "");
    EXPECT_EQ(trim_white_space(""), "");
    EXPECT_EQ(trim_white_space("\xC3\xA3"), "\xC3\xA3");
}

TEST(Bytes, FirstCodePoint) {
    EXPECT_EQ(first_code_point("d:"), U'd');
    EXPECT_EQ(first_code_point("\xC3\xA9:"), U'\u00E9');
    EXPECT_EQ(first_code_point(""), 0u);
}

}  // namespace
}  // namespace halvorine
