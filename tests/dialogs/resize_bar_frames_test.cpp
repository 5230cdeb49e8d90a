// The resize bar driven through real (headless) ImGui frames: which part of
// the bar a press lands on, and what dragging it does to the values.
#include <imgui.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "dialogs/host.h"
#include "dialogs/resize_bar.h"
#include "dialogs/resize_model.h"
#include "dialogs/state_fixture.h"
#include "main/app_state.h"
#include "main/viewport.h"
#include "ops/rules.h"
#include "disks/model.h"
#include "disks/names.h"
#include "theme/headless_context.h"
#include "theme/theme.h"

namespace halvorine {
namespace {

// A window whose content starts at (10, 10) and is 400 wide: with a bar over
// [0, 100 MiB] a MiB is 4 points, and the bar spans y 10 to 64.
class BarFrames : public ::testing::Test {
protected:
    test::HeadlessContext imgui{ImVec2(800, 600)};

    void frame() {
        ImGui::NewFrame();
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10, 10));
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(420, 200));
        ImGui::Begin("bar", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
        resize_bar(400.0f, lower, upper, offset, size, minimum, can_move, 0);  // the window's inner width
        ImGui::End();
        ImGui::PopStyleVar();
        ImGui::Render();
    }
    void drag(float from_x, float to_x) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(from_x, 37);
        frame();
        io.MouseDown[0] = true;
        frame();
        io.MousePos = ImVec2((from_x + to_x) / 2, 37);
        frame();
        io.MousePos = ImVec2(to_x, 37);
        frame();
        io.MouseDown[0] = false;
        frame();
    }
    static float x_of(std::uint64_t bytes) { return 10.0f + static_cast<float>(bytes) / MiB * 4.0f; }

    std::uint64_t lower = 0;
    std::uint64_t upper = 100 * MiB;
    std::uint64_t offset = 20 * MiB;
    std::uint64_t size = 40 * MiB;
    std::uint64_t minimum = 8 * MiB;
    bool can_move = true;
};

TEST_F(BarFrames, RightHandleStopsAtUpperOffTheMibGrid) {
    upper = 100 * MiB - 4096;
    drag(x_of(60 * MiB), 700);
    EXPECT_EQ(offset, 20 * MiB);
    EXPECT_EQ(size, upper - 20 * MiB);
}

TEST_F(BarFrames, LeftHandleStopsAtTheSmallestSize) {
    drag(x_of(20 * MiB) + 2, x_of(90 * MiB));
    EXPECT_EQ(offset, 52 * MiB);
    EXPECT_EQ(size, 8 * MiB);
}

TEST_F(BarFrames, MiddleMovesTheBlockAndKeepsItsSize) {
    drag(x_of(40 * MiB), x_of(45 * MiB) + 1);
    EXPECT_EQ(offset, 25 * MiB);
    EXPECT_EQ(size, 40 * MiB);
    drag(x_of(45 * MiB), 700);
    EXPECT_EQ(offset, upper - 40 * MiB);
    EXPECT_EQ(size, 40 * MiB);
}

TEST_F(BarFrames, FixedStartIgnoresTheLeftHandleAndTheMiddle) {
    can_move = false;
    drag(x_of(20 * MiB), x_of(10 * MiB));
    drag(x_of(40 * MiB), x_of(50 * MiB));
    EXPECT_EQ(offset, 20 * MiB);
    EXPECT_EQ(size, 40 * MiB);
    drag(x_of(60 * MiB), x_of(70 * MiB));
    EXPECT_EQ(size, 50 * MiB);
}

TEST_F(BarFrames, NarrowBlockStillGrowsFromTheRight) {
    // 2 MiB = 8 points: the two handles' areas overlap; the right one wins,
    // so a block at its smallest can still be grown.
    size = 2 * MiB;
    minimum = 2 * MiB;
    drag(x_of(21 * MiB), x_of(30 * MiB));
    EXPECT_EQ(offset, 20 * MiB);
    EXPECT_EQ(size, 10 * MiB);
}

// The three bodies under the real host: they draw frame after frame without
// tripping the toolkit's checks and queue nothing until "OK".
TEST_F(BarFrames, HostedBodiesStayOpenWithoutInput) {
    test::StateWithFakeSystem s;
    const Partition& data = *partition_with_id(s.state.planned[0], test::data_id);
    const auto [room_lower, room_upper] = free_range_around(s.state.planned[0], data.id);
    const auto make = [&](int which) -> Dialog {
        if (which == 0)
            return ResizeDialog{"Estender partição", data.id, room_lower, room_upper, shrink_limit(data),
                                data.offset, data.size, 3, true};
        if (which == 1) return SplitDialog{data.id, data.size, shrink_limit(data), data.size / 2, 3, std::nullopt};
        return MergeDialog{merge_target_choices(3, data.id, s.state.planned), data.id, 0, 3};
    };
    for (int which = 0; which < 3; ++which) {
        s.state.dialog = make(which);
        const std::size_t kind = s.state.dialog->index();
        for (int i = 0; i < 4; ++i) {
            Viewport viewport;
            ImGui::NewFrame();
            host_dialog(s.state, viewport);
            ImGui::Render();
        }
        ASSERT_TRUE(s.state.dialog);
        EXPECT_EQ(s.state.dialog->index(), kind);
        EXPECT_TRUE(s.state.queue.empty());
    }
}

}  // namespace
}  // namespace halvorine
