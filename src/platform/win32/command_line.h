// Building a Windows command line that CommandLineToArgvW (and the C
// runtime's own parser) splits back into exactly the arguments given. Pure
// text work on UTF-8, so it is checked on every build, not only on Windows.
#pragma once

#include <string>
#include <vector>

namespace halvorine::platform::win32 {

// An argument that needs no quotes is left as it is. Otherwise it is put in
// quotes; a quote inside is escaped with a backslash, and the backslashes
// right before a quote (inside, or the closing one) are doubled, because only
// there do backslashes escape anything.
inline std::string quote_argument(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

// The program goes first, always in quotes and never escaped: the first
// token is read up to the closing quote, and a Windows path holds no quote.
inline std::string command_line(const std::string& program, const std::vector<std::string>& arguments) {
    std::string line = "\"" + program + "\"";
    for (const auto& argument : arguments) {
        line += ' ';
        line += quote_argument(argument);
    }
    return line;
}

}  // namespace halvorine::platform::win32
