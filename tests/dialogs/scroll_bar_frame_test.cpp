// The scroll bar of a scrolled area through real (headless) frames: hidden at
// rest, faint while the pointer is over the area, strong over the bar.
#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "dialogs/host_frames.h"
#include "main/app_state.h"
#include "theme/painting.h"
#include "theme/palette.h"

namespace halvorine {
namespace {

class ScrollBarFrames : public test::HostFrameTest {
protected:
    void SetUp() override {
        HostFrameTest::SetUp();
        // Enough queued operations to overflow the 150-point pending list.
        for (int i = 0; i < 16; ++i)
            ASSERT_FALSE(queue_operation(s.state, ChangeLabel{"Dados", test::data_id, 3}).has_value());
        s.state.dialog = ApplyConfirmDialog{};
        frames(3);
    }
    ImRect pending_list() const {
        for (const ImGuiWindow* window : GImGui->Windows)
            if (std::strstr(window->Name, "##apply-pending")) return window->Rect();
        return ImRect();
    }
    // The strongest alpha of either handle colour among the drawn vertices,
    // and that of the track, in the strip right of the pending list.
    struct Seen {
        int handle = 0;
        int track = 0;
    };
    Seen seen() const {
        const ImRect list = pending_list();
        Seen out;
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; l < data->CmdListsCount; ++l)
            for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
                if (v.pos.x < list.Max.x - 12 || v.pos.x > list.Max.x + 12 || v.pos.y < list.Min.y ||
                    v.pos.y > list.Max.y)
                    continue;
                const ImU32 rgb = v.col & 0x00FFFFFFu;
                const int alpha = static_cast<int>(v.col >> 24);
                if (rgb == to_im_col32(palette::scroll_handle, 0) || rgb == to_im_col32(palette::scroll_handle_active, 0))
                    out.handle = std::max(out.handle, alpha);
                if (rgb == to_im_col32(palette::widget_fill, 0)) out.track = std::max(out.track, alpha);
            }
        return out;
    }
};

TEST_F(ScrollBarFrames, HiddenAtRestFaintOverTheAreaStrongOverTheBar) {
    const ImRect list = pending_list();
    ASSERT_GT(list.GetHeight(), 100.0f);
    EXPECT_EQ(seen().handle, 0);
    EXPECT_EQ(seen().track, 0);

    ImGui::GetIO().MousePos = list.GetCenter();
    frames(2);
    EXPECT_EQ(seen().handle, 153);  // 0.6
    EXPECT_EQ(seen().track, 102);   // 0.4

    // The bar: 6 points on the outer edge, 4 points right of the content.
    ImGui::GetIO().MousePos = ImVec2(list.Max.x + scroll_bar_margin + 1, list.Min.y + 4);
    frames(2);
    EXPECT_EQ(seen().handle, 255);  // 1.0
    EXPECT_EQ(seen().track, 179);   // 0.7
}

// The bar lies outside the scrolled window, in its parent: the wheel over it
// must still scroll the list.
TEST_F(ScrollBarFrames, TheWheelOverTheBarScrollsTheArea) {
    const ImRect list = pending_list();
    ImGui::GetIO().MousePos = ImVec2(list.Max.x + scroll_bar_margin + 1, list.Min.y + 4);
    frames(2);
    ImGui::GetIO().MouseWheel = -1.0f;
    frame();
    ImGui::GetIO().MouseWheel = 0.0f;
    frames(2);
    const auto list_window = std::find_if(GImGui->Windows.begin(), GImGui->Windows.end(), [](const ImGuiWindow* w) {
        return std::strstr(w->Name, "##apply-pending") != nullptr;
    });
    ASSERT_NE(list_window, GImGui->Windows.end());
    EXPECT_GT((*list_window)->Scroll.y, 0.0f);
}

}  // namespace
}  // namespace halvorine
