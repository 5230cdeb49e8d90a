// Plays Windows PowerShell for the runner and process tests. The first line of
// the script it reads on standard input names the case and its argument:
//
//   CASE:<name> <argument>
//
//   ok            "HLV-OK", exit 0
//   ok-bom        a UTF-8 byte-order mark, then "HLV-OK", exit 0
//   error         "HLV-ERRO " and the argument, exit 1
//   stderr        the argument on standard error only, exit 1
//   none          the argument on standard output, no marker, exit 0
//   exit          "HLV-OK", exit code = the argument
//   echo          what it was given (arguments, PSModulePath, PATH, folder,
//                 input size and checksum), no marker, exit 0
//   big           argument MiB on standard output and as many on standard
//                 error before reading the rest of its input; then the input
//                 size and checksum, and "HLV-OK" when the input ended in two
//                 CR LF pairs
//   early-exit    exits 0 at once, the rest of its input unread
//   linger        writes "pid=" and its process id, closes its input, then
//                 sleeps for the argument's seconds (300 when none is given)
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#else
#include <unistd.h>
extern char** environ;
#endif

namespace {

#ifdef _WIN32
std::string utf8(const wchar_t* text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<std::size_t>(n - 1) : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}
#endif

// On Windows the arguments are split by CommandLineToArgvW, the rules the
// runner quotes for.
std::vector<std::string> arguments(int argc, char** argv) {
    std::vector<std::string> out;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; wide && i < count; ++i) out.push_back(utf8(wide[i]));
    if (wide) LocalFree(wide);
#else
    for (int i = 0; i < argc; ++i) out.emplace_back(argv[i]);
#endif
    return out;
}

// How many environment entries carry this name (any case on Windows).
int environment_count(const std::string& name) {
    int count = 0;
#ifdef _WIN32
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* entry = block; block && *entry; entry += wcslen(entry) + 1) {
        std::string text = utf8(entry);
        if (text.size() > name.size() && text[name.size()] == '=' &&
            _strnicmp(text.c_str(), name.c_str(), name.size()) == 0)
            ++count;
    }
    if (block) FreeEnvironmentStringsW(block);
#else
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string text(*entry);
        if (text.size() > name.size() && text.compare(0, name.size(), name) == 0 && text[name.size()] == '=') ++count;
    }
#endif
    return count;
}

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "<unset>";
}

std::string read_line() {
    std::string line;
    for (int c; (c = std::fgetc(stdin)) != EOF;) {
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    return line;
}

std::string read_rest() {
    std::string out;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) out.append(buffer, n);
    return out;
}

std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

void put(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

std::string input_lines(const std::string& input) {
    char line[96];
    std::snprintf(line, sizeof line, "stdin-bytes=%zu\r\nstdin-fnv=%016llx\r\n", input.size(),
                  static_cast<unsigned long long>(fnv1a(input)));
    return line;
}

void fill(std::FILE* stream, std::size_t bytes) {
    std::string chunk(65536, '.');
    for (std::size_t i = 63; i < chunk.size(); i += 64) chunk[i] = '\n';
    for (std::size_t left = bytes; left > 0;) {
        std::size_t n = left < chunk.size() ? left : chunk.size();
        std::fwrite(chunk.data(), 1, n, stream);
        left -= n;
    }
    std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    std::string input = read_line();
    std::string first = input;
    while (!first.empty() && (first.back() == '\n' || first.back() == '\r')) first.pop_back();
    if (first.rfind("CASE:", 0) != 0) {
        put(stderr, "fake_powershell: no CASE line\n");
        return 2;
    }
    std::size_t blank = first.find(' ');
    std::string name = first.substr(5, blank == std::string::npos ? std::string::npos : blank - 5);
    std::string argument = blank == std::string::npos ? std::string() : first.substr(blank + 1);

    if (name == "early-exit") return 0;
    if (name == "linger") {
#ifdef _WIN32
        put(stdout, "pid=" + std::to_string(GetCurrentProcessId()) + "\r\n");
        _close(0);
#else
        put(stdout, "pid=" + std::to_string(getpid()) + "\r\n");
        close(0);
#endif
        long seconds = argument.empty() ? 300 : std::strtol(argument.c_str(), nullptr, 10);
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        return 0;
    }
    if (name == "big") {
        std::size_t mib = argument.empty() ? 3 : std::strtoul(argument.c_str(), nullptr, 10);
        fill(stdout, mib << 20);
        fill(stderr, mib << 20);
        input += read_rest();
        put(stdout, input_lines(input));
        if (input.size() >= 4 && input.compare(input.size() - 4, 4, "\r\n\r\n") == 0) put(stdout, "HLV-OK\r\n");
        return 0;
    }

    input += read_rest();
    if (name == "ok") {
        put(stdout, "HLV-OK\r\n");
        return 0;
    }
    if (name == "ok-bom") {
        put(stdout, "\xEF\xBB\xBFHLV-OK\r\n");
        return 0;
    }
    if (name == "error") {
        put(stdout, "HLV-ERRO " + argument + "\r\n");
        return 1;
    }
    if (name == "stderr") {
        put(stderr, argument + "\r\n");
        return 1;
    }
    if (name == "none") {
        put(stdout, argument + "\r\n");
        return 0;
    }
    if (name == "exit") {
        put(stdout, "HLV-OK\r\n");
        return std::atoi(argument.c_str());
    }
    if (name == "echo") {
        std::vector<std::string> args = arguments(argc, argv);
        std::string out = "argc=" + std::to_string(args.size()) + "\r\n";
        for (std::size_t i = 1; i < args.size(); ++i) out += "argv[" + std::to_string(i) + "]=" + args[i] + "\r\n";
        out += "PSModulePath=" + env("PSModulePath") + "\r\n";
        out += "PSModulePath-count=" + std::to_string(environment_count("PSModulePath")) + "\r\n";
        out += "PATH=" + env("PATH") + "\r\n";
        out += "cwd=" + std::filesystem::current_path().string() + "\r\n";
        out += input_lines(input);
        put(stdout, out);
        return 0;
    }
    put(stderr, "fake_powershell: unknown case " + name + "\n");
    return 2;
}
