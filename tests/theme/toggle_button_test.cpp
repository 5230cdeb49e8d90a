/*
 * Checks the toggle button at three levels: its width and colours as plain functions, then its
 * layout and pointer inside a real ImGui frame, then that the theme's painters add vertices to a
 * draw list. The fixture opens the frame and window before each test and closes them afterwards,
 * so a test body just draws. No mouse input is fed in; hovering is passed as a value where it
 * matters.
 */
#include <gtest/gtest.h>

#include "theme/headless_context.h"
#include "theme/painting.h"
#include "theme/theme.h"

namespace halvorine {
namespace {

TEST(ToggleButton, WidthCountsCharactersWithAMinimum) {
    struct Case {
        const char* text;
        float width;
    };
    // The widths fit 28 + 7.2 per character with a floor of 90: 24 characters give 28 + 172.8 =
    // 200.8. Accented letters take two bytes in UTF-8, so counting bytes would make these labels
    // too wide.
    const Case cases[] = {
        {"OK", 90.0f},                         // 42.4 is below the minimum
        {"Abrir como administrador", 200.8f},  // 24 characters
        {"Operação", 90.0f},                   // 8 characters (85.6), not 10 bytes (100)
        {"Verificação concluída", 179.2f},     // 21 characters, 23 bytes
        {"", 90.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(toggle_button_width(c.text), c.width) << c.text;
}

TEST(ToggleButton, LookByState) {
    struct Case {
        bool selected, enabled, hovered;
        Rgb fill, outline, text;
        bool hand;
    };
    const Rgb white{255, 255, 255}, dark{26, 26, 26}, blue{18, 122, 202};
    // A disabled button looks the same whatever the other two flags say. Once enabled, the hand
    // pointer follows hovering alone, and a selected button keeps its blue outline while hovering
    // lightens the fill.
    const Case cases[] = {
        {false, false, false, {230, 230, 230}, {196, 196, 196}, {138, 138, 138}, false},
        {true, false, true, {230, 230, 230}, {196, 196, 196}, {138, 138, 138}, false},  // disabled wins
        {true, true, false, blue, blue, white, false},
        {true, true, true, {30, 139, 221}, blue, white, true},
        {false, true, false, {242, 242, 242}, {173, 173, 173}, dark, false},
        {false, true, true, {232, 245, 255}, {74, 168, 232}, dark, true},
    };
    for (const Case& c : cases) {
        const ToggleLook look = toggle_look(c.selected, c.enabled, c.hovered);
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << " enabled " << c.enabled << " hovered "
                                        << c.hovered);
        EXPECT_EQ(look.fill, c.fill);
        EXPECT_EQ(look.outline, c.outline);
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(look.hand_cursor, c.hand);
    }
}

// One headless frame with a window to draw into; fonts are ImGui's default
// so the test needs no font files.
class ToggleFrame : public ::testing::Test {
protected:
    // Built before SetUp and destroyed after TearDown, so the context exists for the whole frame.
    test::HeadlessContext imgui{ImVec2(800, 600)};
    void SetUp() override {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(800, 600));
        ImGui::Begin("frame");
    }
    // End must pair with the Begin in SetUp, and Render closes the frame, before the context is
    // destroyed.
    void TearDown() override {
        ImGui::End();
        ImGui::Render();
    }
};

TEST_F(ToggleFrame, AllocatesItsWidthAndHeight) {
    const ToggleResponse r = toggle_button("Abrir como administrador", false, true);
    EXPECT_FLOAT_EQ(r.max.x - r.min.x, 200.8f);
    EXPECT_FLOAT_EQ(r.max.y - r.min.y, 28.0f);
    EXPECT_FALSE(r.clicked);
}

TEST_F(ToggleFrame, DisabledHoveredButtonKeepsTheArrowPointer) {
    // A hand-made response of 90 by 28 points, marked hovered and not clicked, stands for a
    // pointer over the button.
    ToggleResponse r{ImVec2(10, 10), ImVec2(100, 38), true, false};
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The disabled case goes first: a pointer shape set during a frame stays until the next
    // NewFrame, so a hand set earlier would still be there.
    paint_toggle_button(draw, r, "Aplicar", true, false);
    EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Arrow);
    paint_toggle_button(draw, r, "Aplicar", true, true);
    EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
}

TEST_F(ToggleFrame, PaintersDrawEveryKind) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const int before = draw->VtxBuffer.Size;
    for (int kind = 0; kind < pictogram_count; ++kind) {
        // Measured anew for each kind, so a kind that draws nothing cannot hide behind the
        // vertices of the others.
        const int start = draw->VtxBuffer.Size;
        paint_pictogram(draw, ImVec2(50, 50), kind, palette::text);
        EXPECT_GT(draw->VtxBuffer.Size, start) << kind;
    }
    for (int kind = 0; kind < nav_pictogram_count; ++kind) {
        const int start = draw->VtxBuffer.Size;
        paint_nav_pictogram(draw, ImVec2(100, 50), kind, palette::title_bar_blue);
        EXPECT_GT(draw->VtxBuffer.Size, start) << kind;
    }
    paint_disk_pictogram(draw, ImVec2(150, 50), 26.0f, true);
    paint_logo(draw, ImVec2(200, 40), ImVec2(220, 60));
    EXPECT_GT(draw->VtxBuffer.Size, before);
}

}  // namespace
}  // namespace halvorine
