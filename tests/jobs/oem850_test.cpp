/*
 * Checks the code page 850 decoder at two levels: decode_oem850_byte maps a single byte to a code
 * point, and decode_oem850 turns a whole output into UTF-8 while tidying its line ends. Chosen
 * characters are compared by value, and a sweep over the 256 bytes catches slips the samples miss.
 */
#include "jobs/oem850.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace halvorine {
namespace {

TEST(Oem850Byte, KnownCharactersOfTheUpperHalf) {
    struct Case {
        std::uint8_t byte;
        char32_t expected;
    };
    const std::vector<Case> cases = {
        {0x80, U'Ç'}, {0x82, U'é'}, {0x84, U'ä'}, {0x87, U'ç'}, {0x90, U'É'}, {0x9F, U'ƒ'},
        {0xA0, U'á'}, {0xA1, U'í'}, {0xA2, U'ó'}, {0xA3, U'ú'}, {0xB5, U'Á'}, {0xC6, U'ã'},
        {0xC7, U'Ã'}, {0xD5, U'ı'}, {0xE4, U'õ'}, {0xE5, U'Õ'}, {0xF0, 0x00AD}, {0xFF, 0x00A0},
        // Box drawing and blocks.
        {0xB0, U'░'}, {0xB3, U'│'}, {0xC4, U'─'}, {0xC9, U'╔'}, {0xCD, U'═'}, {0xBB, U'╗'},
        {0xDB, U'█'}, {0xF2, U'‗'}, {0xFE, U'■'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<std::uint32_t>(decode_oem850_byte(c.byte)), static_cast<std::uint32_t>(c.expected))
            << std::hex << int(c.byte);
}

TEST(Oem850Byte, LowerHalfIsItselfAndTheUpperHalfHasNoRepeats) {
    for (int b = 0; b < 0x80; ++b)
        EXPECT_EQ(static_cast<std::uint32_t>(decode_oem850_byte(static_cast<std::uint8_t>(b))),
                  static_cast<std::uint32_t>(b));
    // A slip in the table would most likely repeat a character or leave an
    // ASCII one in the upper half.
    std::set<char32_t> seen;
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char32_t c = decode_oem850_byte(static_cast<std::uint8_t>(b));
        // Anything below 0xA0 would be ASCII or a control character, which has no place in the
        // upper half.
        EXPECT_GE(static_cast<std::uint32_t>(c), 0xA0u) << std::hex << b;
        seen.insert(c);
    }
    // The range 0x80 to 0xFF has 128 bytes, so 128 distinct characters mean that none repeats.
    EXPECT_EQ(seen.size(), 128u);
}

TEST(Oem850Text, BytesBecomeUtf8AndLineEndsAreNormalised) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string expected;
    };
    // Carriage returns directly before a line feed or at the very end vanish; others stay. The NUL
    // case passes a length of 3, as a plain literal would stop at "A", and "B" stands apart from
    // \x0A because it is a hex digit.
    const std::vector<Case> cases = {
        {"empty output", "", ""},
        {"two accented letters", "\x87\x84", "\xC3\xA7\xC3\xA4"},
        {"a word", "Verifica\x87\xC6o", "Verificação"},
        {"box drawing is three bytes each", "\xC9\xCD\xBB", "╔═╗"},
        {"CR LF", std::string("A\x0D\x0A" "B"), "A\nB"},
        {"CR LF at the end keeps the final line feed", "fim\r\n", "fim\n"},
        {"CR CR LF", "A\r\r\nB", "A\nB"},
        {"a carriage return inside a line stays", "10%\r20%\r\nok", "10%\r20%\nok"},
        {"carriage returns ending the output go", "A\r\nB\r\r", "A\nB"},
        {"bare line feeds stay", "A\nB\n\n", "A\nB\n\n"},
        {"an empty line", "\r\n\r\n", "\n\n"},
        {"a NUL byte is kept", std::string("A\0B", 3), std::string("A\0B", 3)},
        {"accented byte before CR LF", "\x82\r\n", "é\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_oem850(c.bytes), c.expected) << c.what;
}

}  // namespace
}  // namespace halvorine
