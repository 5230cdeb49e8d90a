// The process layer against the stand-in PowerShell (tests/helpers/fake_powershell.cpp).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "helpers/helper_path.h"
#include "platform/platform.h"

#ifndef _WIN32
#include <signal.h>
#endif

namespace halvorine::platform {
namespace {

using halvorine::testing::helper_dir;
using halvorine::testing::helper_path;

ProcessRequest fake_request(std::string input) {
    ProcessRequest request;
    request.program = helper_path("fake_powershell");
    request.standard_input = std::move(input);
    request.no_console_window = true;
    return request;
}

// The stand-in's "name=value" lines.
std::map<std::string, std::string> fields_of(const std::string& out) {
    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t equals = line.find('=');
        if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    return fields;
}

std::string fnv1a_hex(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string every_byte() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

void set_parent_variable(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
#endif
}

TEST(RunProcess, DeliversArgumentsEnvironmentFolderAndInputExactly) {
    const std::vector<std::string> arguments = {
        "-NoProfile", "two words", "", "say \"hi\"", "C:\\my dir\\", "a\\\"b", "tab\there", "ünï \xE2\x80\x94 ç",
    };
    const std::string module_path = "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\Modules";
    const std::string input = "CASE:echo\r\n" + every_byte() + "\r\n\r\n";
    ProcessRequest request = fake_request(input);
    request.arguments = arguments;
    request.environment = {{"PSModulePath", module_path}};
    request.working_directory = helper_dir();
    std::optional<std::string> parent_before = get_env("PSModulePath");

    ProcessResult result = run_process(request);

    ASSERT_TRUE(result.completed()) << result.error;
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    auto fields = fields_of(result.out);
    EXPECT_EQ(fields["argc"], std::to_string(arguments.size() + 1));
    for (std::size_t i = 0; i < arguments.size(); ++i)
        EXPECT_EQ(fields["argv[" + std::to_string(i + 1) + "]"], arguments[i]) << i;
    EXPECT_EQ(fields["PSModulePath"], module_path);
    EXPECT_EQ(fields["PSModulePath-count"], "1");
    EXPECT_EQ(fields["PATH"], get_env("PATH").value_or("<unset>"));  // the rest is inherited
    EXPECT_TRUE(std::filesystem::equivalent(fields["cwd"], helper_dir())) << fields["cwd"];
    EXPECT_EQ(fields["stdin-bytes"], std::to_string(input.size()));
    EXPECT_EQ(fields["stdin-fnv"], fnv1a_hex(input));
    // The child's environment is built apart: ours is not touched.
    EXPECT_EQ(get_env("PSModulePath"), parent_before);
}

TEST(RunProcess, AVariableOfTheParentIsReplacedNotDoubled) {
    std::optional<std::string> saved = get_env("PSModulePath");
    set_parent_variable("PSModulePath", "C:\\elsewhere");
    ProcessRequest request = fake_request("CASE:echo\r\n");
    request.environment = {{"PSModulePath", "C:\\mine"}};
    ProcessResult result = run_process(request);
    set_parent_variable("PSModulePath", saved ? saved->c_str() : nullptr);

    ASSERT_TRUE(result.completed()) << result.error;
    auto fields = fields_of(result.out);
    EXPECT_EQ(fields["PSModulePath"], "C:\\mine");
    EXPECT_EQ(fields["PSModulePath-count"], "1");
}

TEST(RunProcess, LargeOutputOnBothStreamsWhileTheInputIsStillBeingWritten) {
    // The child fills both output pipes before it reads any of the rest of
    // a large input: only a runner that does all three at once gets through.
    const std::size_t mib = 1 << 20;
    std::string input = "CASE:big 3\r\n" + std::string(3 * mib, 'x') + "\r\n\r\n";
    ProcessResult result = run_process(fake_request(input));

    ASSERT_TRUE(result.completed()) << result.error;
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err.size(), 3 * mib);
    ASSERT_GT(result.out.size(), 3 * mib);
    auto fields = fields_of(result.out.substr(3 * mib));
    EXPECT_EQ(fields["stdin-bytes"], std::to_string(input.size()));
    EXPECT_EQ(fields["stdin-fnv"], fnv1a_hex(input));
    EXPECT_TRUE(result.out.ends_with("HLV-OK\r\n"));
}

TEST(RunProcess, ExitCodeAndStandardErrorAreKept) {
    ProcessResult result = run_process(fake_request("CASE:exit 3\r\n"));
    ASSERT_TRUE(result.completed()) << result.error;
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_EQ(result.out, "HLV-OK\r\n");

    result = run_process(fake_request("CASE:stderr Acesso negado.\r\n"));
    ASSERT_TRUE(result.completed()) << result.error;
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Acesso negado.\r\n");
}

TEST(RunProcess, EmptyInputIsClosedAtOnce) {
    ProcessResult result = run_process(fake_request(""));
    ASSERT_TRUE(result.completed()) << result.error;
    EXPECT_EQ(result.exit_code, 2);  // the stand-in found no case line
}

TEST(RunProcess, AChildThatExitsWithoutReadingFailsTheWriteAndNothingElse) {
    // More input than any pipe holds, so the write must meet the closed pipe;
    // on POSIX that raises SIGPIPE, which must not end this program.
    std::string input = "CASE:early-exit\n" + std::string(4 << 20, 'x');
    ProcessResult result = run_process(fake_request(input));
    EXPECT_EQ(result.failure, ProcessFailure::WriteFailed);
    EXPECT_FALSE(result.error.empty());

    // Still here, and the next child runs normally.
    result = run_process(fake_request("CASE:ok\r\n"));
    ASSERT_TRUE(result.completed()) << result.error;
    EXPECT_EQ(result.out, "HLV-OK\r\n");
}

TEST(RunProcess, AChildThatStopsReadingIsEndedBeforeTheCallReturns) {
    // The stand-in closes its input and then sleeps; the call must end it
    // rather than leave it running after the step was reported.
#ifdef _WIN32
    // Under Wine the input pipe of a child started without a console window
    // stays open until the child ends, whatever the child closes, so the
    // write fails only then: a short sleep keeps that run brief. The POSIX
    // build checks that the child is ended.
    std::string input = "CASE:linger 3\n" + std::string(4 << 20, 'x');
#else
    std::string input = "CASE:linger 300\n" + std::string(4 << 20, 'x');
#endif
    ProcessResult result = run_process(fake_request(input));
    EXPECT_EQ(result.failure, ProcessFailure::WriteFailed);
    EXPECT_FALSE(result.error.empty());
    auto fields = fields_of(result.out);
    ASSERT_FALSE(fields["pid"].empty()) << result.out;
#ifndef _WIN32
    // Ended and reaped: not even a zombie is left.
    pid_t pid = static_cast<pid_t>(std::stol(fields["pid"]));
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
#endif
}

TEST(RunProcess, AMissingProgramIsNotStarted) {
    ProcessRequest request = fake_request("CASE:ok\r\n");
    request.program = helper_path("no-such-program");
    ProcessResult result = run_process(request);
    EXPECT_EQ(result.failure, ProcessFailure::CannotStart);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace halvorine::platform
