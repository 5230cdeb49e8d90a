/*
 * Compares the quoted form of single arguments, then of a program with its arguments, against the
 * exact text that a Windows child must be able to split back into the same pieces.
 */
#include "platform/win32/command_line.h"

#include <gtest/gtest.h>

namespace halvorine::platform::win32 {
namespace {

TEST(CommandLine, QuotesOnlyWhatCommandLineToArgvWWouldSplitOrEat) {
    struct Case {
        const char* argument;
        const char* quoted;
    };
    // An empty argument has to come out as a bare pair of quotes, or it would vanish from the line
    // and shift the arguments after it.
    const Case cases[] = {
        {"-NoProfile", "-NoProfile"},
        {"-", "-"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"tab\there", "\"tab\there\""},
        {"C:\\dir\\file", "C:\\dir\\file"},           // backslashes alone escape nothing
        {"C:\\my dir\\", "\"C:\\my dir\\\\\""},       // doubled before the closing quote
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},                   // a\"b: two backslashes for the one, one for the quote
        {"\"", "\"\\\"\""},
        {"ünï", "ünï"},
    };
    for (const auto& c : cases) EXPECT_EQ(quote_argument(c.argument), c.quoted) << c.argument;
}

TEST(CommandLine, ProgramGoesFirstInQuotes) {
    EXPECT_EQ(command_line("C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe",
                           {"-NoProfile", "-NonInteractive", "-Command", "-"}),
              "\"C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe\" -NoProfile -NonInteractive "
              "-Command -");
    // With no arguments the line stops at the closing quote, without a trailing space.
    EXPECT_EQ(command_line("C:\\Program Files\\x.exe", {}), "\"C:\\Program Files\\x.exe\"");
}

}  // namespace
}  // namespace halvorine::platform::win32
