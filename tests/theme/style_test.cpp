#include <gtest/gtest.h>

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
        {ImGuiCol_FrameBg, IM_COL32(255, 255, 255, 255)},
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

TEST_F(StyleTest, ScrollTrackIsInvisibleAndHandleBrightensWhenUsed) {
    EXPECT_EQ(style.Colors[ImGuiCol_ScrollbarBg].w, 0.0f);
    EXPECT_LT(style.Colors[ImGuiCol_ScrollbarGrab].w, style.Colors[ImGuiCol_ScrollbarGrabHovered].w);
    EXPECT_EQ(style.Colors[ImGuiCol_ScrollbarGrabActive].w, 1.0f);
    EXPECT_EQ(style.GrabMinSize, 12.0f);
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
