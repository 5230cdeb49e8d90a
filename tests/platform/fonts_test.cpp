/*
 * Checks that both Segoe UI paths are built from the Windows folder passed in, with C:\Windows
 * taking its place when there is none.
 */
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace halvorine::platform {
namespace {

TEST(UiFontFiles, WindowsFacesComeFromTheWindirFontsFolder) {
    struct Case {
        // Passed as a parameter, so the unset case needs no change to the real environment.
        std::optional<std::string> windir;
        std::string regular, bold;
    };
    const Case cases[] = {
        {"D:\\Win", "D:\\Win\\Fonts\\segoeui.ttf", "D:\\Win\\Fonts\\segoeuib.ttf"},
        {std::nullopt, "C:\\Windows\\Fonts\\segoeui.ttf", "C:\\Windows\\Fonts\\segoeuib.ttf"},
    };
    for (const Case& c : cases) {
        const UiFontFiles files = windows_ui_font_files(c.windir);
        EXPECT_EQ(files.regular, c.regular) << c.windir.value_or("(unset)");
        EXPECT_EQ(files.bold, c.bold) << c.windir.value_or("(unset)");
    }
}

}  // namespace
}  // namespace halvorine::platform
