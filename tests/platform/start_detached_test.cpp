// Starting a program without waiting for it, against a helper that leaves its
// arguments in a file (tests/helpers/write_arguments.cpp).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "helpers/helper_path.h"
#include "platform/platform.h"

namespace halvorine::platform {
namespace {

using halvorine::testing::helper_path;

// The file's whole content once it exists, waiting up to 20 seconds.
std::optional<std::string> wait_for_file(const std::filesystem::path& path) {
    // A steady clock keeps the limit right even if the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::filesystem::exists(path)) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Nullopt means the file did not appear in time, which differs from a file that exists but is
    // empty.
    return std::nullopt;
}

TEST(StartDetached, StartsTheProgramWithItsArgumentsAndReturnsAtOnce) {
    // The clock value keeps file names of separate runs apart.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("halvorine-detached-" + std::to_string(stamp) + ".txt");
    // A leftover file would end the wait at once with old content.
    std::filesystem::remove(out);
    // The first argument tells the helper where to write, so only the other two are expected back.
    // One ends in a backslash and one holds a space, which careless quoting would garble.
    EXPECT_EQ(start_detached(helper_path("write_arguments"), {out.string(), "E:\\", "com espaco"}), std::nullopt);
    const auto text = wait_for_file(out);
    ASSERT_TRUE(text.has_value());
    std::string lines = *text;
    // Dropping carriage returns lets one expected text serve both line endings.
    std::erase(lines, '\r');
    EXPECT_EQ(lines, "E:\\\ncom espaco\n");
    std::filesystem::remove(out);
}

TEST(StartDetached, AMissingProgramGivesTheSystemsText) {
    const auto error = start_detached(helper_path("no_such_program"), {"E:\\"});
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->empty());
}

}  // namespace
}  // namespace halvorine::platform
