// Plays chkdsk for the file-system check tests: reads its standard input to
// the end, then writes to standard output, as raw bytes in code page 850,
//
//   args=<count> and one line arg=<argument> per argument
//   stdin-bytes=<how many bytes standard input held>
//   a line of accented and box-drawing characters
//   a line rewritten in place with carriage returns, as chkdsk's progress is
//
// every line ended by CR LF, writes a line to standard error and exits 3, so
// a test sees that neither of those reaches the check's text.
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    // Text mode would turn the bytes the test compares into something else.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::size_t input = 0;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) input += n;

    std::string out = "args=" + std::to_string(argc - 1) + "\r\n";
    for (int i = 1; i < argc; ++i) out += std::string("arg=") + argv[i] + "\r\n";
    out += "stdin-bytes=" + std::to_string(input) + "\r\n";
    out += "Verifica\x87\xC6o conclu\xA1" "da: \x80\x82\xA0\xE4 \xC9\xCD\xBB\r\n";
    out += "10%\r20%\r\r\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    std::fputs("erro que nao conta\r\n", stderr);
    return 3;
}
