#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace halvorine::platform {
namespace {

TEST(SystemFolders, ExplorerIsOneSeparatorAfterTheWindowsFolder) {
    std::string explorer = explorer_path();
    ASSERT_TRUE(explorer.ends_with("\\explorer.exe")) << explorer;
    std::string folder = explorer.substr(0, explorer.size() - std::string("\\explorer.exe").size());
    EXPECT_FALSE(folder.empty());
    EXPECT_FALSE(folder.ends_with("\\")) << explorer;
    EXPECT_FALSE(system_directory().empty());
    EXPECT_FALSE(system_directory().ends_with("\\"));
}

// The test program is itself an executable whose path the system knows.
TEST(SystemFolders, OwnExecutablePathNamesTheRunningProgram) {
    auto path = own_executable_path();
    ASSERT_TRUE(path.has_value());
    EXPECT_NE(path->find("halvorine_tests"), std::string::npos) << *path;
}

#ifndef _WIN32
// The stand-in answers with the texts the Windows build falls back to, so
// scripts and paths made from them read the same on both.
TEST(SystemFolders, StandInGivesTheWindowsFallbackTexts) {
    EXPECT_EQ(system_directory(), "C:\\Windows\\System32");
    EXPECT_EQ(explorer_path(), "C:\\Windows\\explorer.exe");
}

TEST(Elevation, StandInIsElevatedOnlyAsRootAndNeverRestarts) {
    EXPECT_EQ(is_elevated(), geteuid() == 0);
    EXPECT_FALSE(relaunch_elevated());
}
#endif

}  // namespace
}  // namespace halvorine::platform
