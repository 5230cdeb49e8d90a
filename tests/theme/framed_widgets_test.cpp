// Hovered frames and selected text through real (headless) frames: the
// strokes ImGui does not draw itself.
#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <cstring>

#include "theme/headless_context.h"
#include "theme/painting.h"
#include "theme/palette.h"
#include "theme/theme.h"

namespace halvorine {
namespace {

class FramedWidgets : public ::testing::Test {
protected:
    test::HeadlessContext imgui{ImVec2(800, 600)};

    // One frame in a full-size window; returns the rectangle of the last item.
    template <class Draw>
    ImRect frame(Draw&& draw) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(800, 600));
        ImGui::Begin("frame");
        draw();
        const ImRect item(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
        ImGui::End();
        ImGui::Render();
        return item;
    }
    static bool drawn_in(Rgb colour, const ImRect& area) {
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; l < data->CmdListsCount; ++l)
            for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer)
                if (v.col == to_im_col32(colour) && area.Contains(v.pos)) return true;
        return false;
    }
    char text[32] = "Dados";
};

TEST_F(FramedWidgets, AHoveredFrameHasTheBlueStroke) {
    const auto radio = [] { radio_button("Primária", false); };
    ImRect item = frame(radio);
    item.Expand(1.0f);
    EXPECT_FALSE(drawn_in(palette::selected_outline, item));
    ImGui::GetIO().MousePos = ImVec2(item.Min.x + 8, item.GetCenter().y);
    frame(radio);
    item = frame(radio);
    item.Expand(1.0f);
    EXPECT_TRUE(drawn_in(palette::selected_outline, item));
}

TEST_F(FramedWidgets, ATextFieldIsWhiteAndStrokesItsSelection) {
    const auto field = [this] { text_field("##field", text, sizeof text - 1); };
    ImRect item = frame(field);
    EXPECT_TRUE(drawn_in(palette::white, item));
    EXPECT_FALSE(drawn_in(palette::accent_blue, item));
    // Focus the field and select all of it.
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = item.GetCenter();
    io.MouseDown[0] = true;
    frame(field);
    io.MouseDown[0] = false;
    frame(field);
    ImGuiInputTextState* state = ImGui::GetInputTextState(GImGui->ActiveId);
    ASSERT_NE(state, nullptr);
    state->SelectAll();
    item = frame(field);
    EXPECT_TRUE(drawn_in(palette::accent_blue, item));
}

// A drag box turns into a text field while the user types a number in it.
TEST_F(FramedWidgets, ADragBoxBeingTypedIntoIsAWhiteFieldWithAStrokedSelection) {
    double value = 1024.0;
    const auto box = [&] { drag_value("##size", &value, 1.0f, 0.0, 4096.0, "%.2f MB"); };
    ImRect item = frame(box);
    EXPECT_TRUE(drawn_in(palette::widget_fill, item));
    EXPECT_FALSE(drawn_in(palette::white, item));

    ImGuiIO& io = ImGui::GetIO();  // Ctrl+click: the box takes the typed number
    io.MousePos = item.GetCenter();
    io.KeyCtrl = true;
    io.MouseDown[0] = true;
    frame(box);
    io.MouseDown[0] = false;
    io.KeyCtrl = false;
    frame(box);
    ASSERT_TRUE(ImGui::TempInputIsActive(GImGui->ActiveId));
    io.MousePos = ImVec2(-1, -1);
    item = frame(box);
    EXPECT_TRUE(drawn_in(palette::white, item));
    EXPECT_FALSE(drawn_in(palette::widget_fill, item));
    EXPECT_TRUE(drawn_in(palette::accent_blue, item));  // the whole number is selected
}

}  // namespace
}  // namespace halvorine
