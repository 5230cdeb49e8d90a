/*
 * Pins the theme's colours to exact values, so a changed shade fails under the name of its role,
 * and checks that the conversions to ImGui's packed and float forms keep each channel in place.
 * The conversions are called directly, without an ImGui context.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include "theme/palette.h"
#include "theme/theme.h"

namespace halvorine {
namespace {

TEST(Palette, RolesHaveTheirColours) {
    struct Case {
        const char* role;
        Rgb colour, expected;
    };
    const Case cases[] = {
        {"text", palette::text, {26, 26, 26}},
        {"secondary text", palette::secondary_text, {102, 102, 102}},
        {"disabled text", palette::disabled_text, {138, 138, 138}},
        {"accent blue", palette::accent_blue, {18, 122, 202}},
        {"hover blue", palette::hover_blue, {30, 139, 221}},
        {"title-bar blue", palette::title_bar_blue, {0, 112, 193}},
        {"selection fill", palette::selection_fill, {204, 232, 255}},
        {"hover fill", palette::hover_fill, {232, 245, 255}},
        {"selected outline", palette::selected_outline, {74, 168, 232}},
        {"grid grey", palette::grid_grey, {211, 211, 211}},
        {"light band", palette::light_band, {240, 240, 240}},
        {"free-area grey", palette::free_area_grey, {205, 205, 205}},
        {"used-space blue", palette::used_space_blue, {62, 153, 210}},
        {"warning amber", palette::warning_amber, {154, 91, 0}},
        {"error red", palette::error_red, {192, 40, 40}},
        {"success green", palette::success_green, {63, 169, 91}},
        {"logo teal", palette::logo_teal, {17, 163, 127}},
        {"white", palette::white, {255, 255, 255}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.colour, c.expected) << c.role;
}

TEST(Palette, PackingMatchesImGui) {
    EXPECT_EQ(to_im_col32(palette::logo_teal), IM_COL32(17, 163, 127, 255));
    // Alpha is a whole number from 0 to 255 here, while im_vec4 below takes a fraction.
    EXPECT_EQ(im_col(palette::warning_amber, 30), IM_COL32(154, 91, 0, 30));
    // Half opacity is 0.5 × 255 = 127.5, which ImGui rounds to 128 when it packs the colour.
    const ImVec4 v = im_vec4(palette::accent_blue, 0.5f);
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(v), IM_COL32(18, 122, 202, 128));
}

}  // namespace
}  // namespace halvorine
