#include <gtest/gtest.h>

#include "theme/painting.h"
#include "theme/theme.h"

namespace halvorine {
namespace {

ImU32 packed(const ImVec4& v) { return ImGui::ColorConvertFloat4ToU32(v); }

// The style starts from ImGui's dark defaults, so every colour checked here
// must come from apply_style.
class StyleTest : public ::testing::Test {
protected:
    void SetUp() override { apply_style(style); }
    ImGuiStyle style;
};

TEST_F(StyleTest, WidgetColoursFollowTheLightTheme) {
    struct Case {
        ImGuiCol slot;
        ImU32 expected;
    };
    const Case cases[] = {
        {ImGuiCol_Text, IM_COL32(26, 26, 26, 255)},
        {ImGuiCol_WindowBg, IM_COL32(255, 255, 255, 255)},
        {ImGuiCol_ChildBg, IM_COL32(255, 255, 255, 255)},
        {ImGuiCol_FrameBg, IM_COL32(228, 228, 228, 255)},  // boxes and radio circles at rest
        {ImGuiCol_Border, IM_COL32(191, 191, 191, 255)},
        {ImGuiCol_Button, IM_COL32(242, 242, 242, 255)},
        {ImGuiCol_ButtonHovered, IM_COL32(232, 245, 255, 255)},
        {ImGuiCol_TextSelectedBg, IM_COL32(204, 232, 255, 255)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(packed(style.Colors[c.slot]), c.expected) << ImGui::GetStyleColorName(c.slot);
    // Light theme underneath: the untouched slots are ImGui's light values.
    ImGuiStyle light;
    ImGui::StyleColorsLight(&light);
    EXPECT_EQ(packed(style.Colors[ImGuiCol_PopupBg]), packed(light.Colors[ImGuiCol_PopupBg]));
    EXPECT_EQ(packed(style.Colors[ImGuiCol_CheckMark]), packed(light.Colors[ImGuiCol_CheckMark]));
}

TEST_F(StyleTest, ScrollStripHoldsTheMarginAndTheBar) {
    EXPECT_EQ(scroll_bar_width, 6.0f);
    EXPECT_EQ(scroll_bar_margin, 4.0f);
    EXPECT_EQ(style.ScrollbarSize, 10.0f);
    EXPECT_EQ(style.GrabMinSize, 12.0f);
    EXPECT_EQ(style.Colors[ImGuiCol_ScrollbarBg].w, 0.0f);
}

TEST(ScrollBarOpacityTest, FollowsAreaAndBarState) {
    struct Case {
        bool area_hovered, bar_hovered, dragged;
        ScrollBarOpacity expected;
    };
    const Case cases[] = {
        {false, false, false, {0.0f, 0.0f}},
        {true, false, false, {0.4f, 0.6f}},
        {true, true, false, {0.7f, 1.0f}},
        {false, false, true, {0.7f, 1.0f}},  // dragged with the pointer gone off the area
        {true, true, true, {0.7f, 1.0f}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scroll_bar_opacity(c.area_hovered, c.bar_hovered, c.dragged), c.expected)
            << c.area_hovered << c.bar_hovered << c.dragged;
}

TEST_F(StyleTest, SpacingAndFrames) {
    EXPECT_EQ(style.ItemSpacing.x, 8.0f);
    EXPECT_EQ(style.ItemSpacing.y, 6.0f);
    EXPECT_EQ(style.FramePadding.x, 10.0f);
    // A button in body text is 24 points high, the minimum widget height.
    EXPECT_FLOAT_EQ(text_style_size(TextStyle::Body) + 2 * style.FramePadding.y, 24.0f);
    EXPECT_EQ(style.FrameRounding, 2.0f);
    EXPECT_EQ(style.FrameBorderSize, 1.0f);
}

}  // namespace
}  // namespace halvorine
