// The main frame driven headlessly: a real ImGui context, mouse input fed
// frame by frame, and the application state checked afterwards. Positions
// come from the same layout functions the frame uses, on a 1270 × 890 window.
#include <gtest/gtest.h>

#include <imgui.h>

#include <variant>

#include "main/frame.h"
#include "main_view/draw_util.h"
#include "main_view/fixture.h"
#include "main_view/frame_model.h"
#include "main_view/map_model.h"
#include "main_view/page_model.h"
#include "main_view/table_model.h"
#include "ops/operation.h"
#include "theme/theme.h"

namespace halvorine {
namespace {

constexpr float window_width = 1270, window_height = 890;
constexpr float page_top = header_height;
constexpr float page_height = window_height - header_height - status_bar_height;

class FrameInput : public ::testing::Test {
protected:
    void SetUp() override {
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(window_width, window_height);
        io.IniFilename = nullptr;
        install_fonts_from("", "");  // ImGui's own font: no font files needed
        io.Fonts->Build();
        frame();
    }
    void TearDown() override { ImGui::DestroyContext(context); }

    // One frame with the pointer at `at` and the given buttons held. The
    // frames are far apart, so two clicks never make a double click.
    void frame(ImVec2 at = ImVec2(-1, -1), bool left = false, bool right = false) {
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 0.2f;
        io.MousePos = at;
        io.MouseDown[0] = left;
        io.MouseDown[1] = right;
        ImGui::NewFrame();
        viewport = Viewport{};
        draw_central_panel(v.state, viewport);
        ImGui::Render();
    }
    void click(ImVec2 at, bool right = false) {
        frame(at);
        frame(at, !right, right);
        frame(at);
    }

    // Centre of a disk-table row, by its index in table_rows.
    ImVec2 table_row(std::size_t index) {
        const PartitionPageLayout layout = partition_page_layout(window_width, page_height, v.state.planned.size());
        const TableRow row = table_rows(v.state.planned).rows.at(index);
        return ImVec2(layout.disk_table.x0 + 200, page_top + layout.disk_table.y0 + row.top + row.height / 2);
    }

    ImGuiContext* context = nullptr;
    view_test::ViewState v;
    Viewport viewport;
};

TEST_F(FrameInput, ClickOnATableRowSelectsIt) {
    ASSERT_EQ(v.state.selected_disk, 0u);
    ASSERT_FALSE(v.state.selected_id.has_value());
    click(table_row(2));  // disk 0, its second entry: 12 D:
    EXPECT_EQ(v.state.selected_disk, 0u);
    EXPECT_EQ(v.state.selected_id, std::optional<std::uint64_t>(12));

    click(table_row(4));  // the row of disk 1
    EXPECT_EQ(v.state.selected_disk, 1u);
    EXPECT_FALSE(v.state.selected_id.has_value());
}

TEST_F(FrameInput, RightClickSelectsTheRowBeforeItsMenuOpens) {
    click(table_row(5), true);  // disk 1, 21 E:
    EXPECT_EQ(v.state.selected_disk, 1u);
    EXPECT_EQ(v.state.selected_id, std::optional<std::uint64_t>(21));
    frame(table_row(5));
    EXPECT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel));
}

TEST_F(FrameInput, MapBlocksWinOverTheirCard) {
    const PartitionPageLayout layout = partition_page_layout(window_width, page_height, v.state.planned.size());
    const float card_top = page_top + layout.disk_map.y0;
    const ViewRect card{layout.disk_map.x0, card_top, layout.disk_map.x1, card_top + map_card_height};
    const auto blocks = map_blocks(v.state.planned[0], card);
    ASSERT_EQ(blocks.size(), 3u);

    click(ImVec2(blocks[1].rect.centre_x(), blocks[1].rect.centre_y()));
    EXPECT_EQ(v.state.selected_disk, 0u);
    EXPECT_EQ(v.state.selected_id, std::optional<std::uint64_t>(12));

    click(ImVec2(card.x0 + 60, card.centre_y()));  // beside the blocks: the disk itself
    EXPECT_EQ(v.state.selected_disk, 0u);
    EXPECT_FALSE(v.state.selected_id.has_value());
}

TEST_F(FrameInput, CloseBoxWinsOverItsTab) {
    open_tab(v.state, ToolTab::Benchmark);
    open_tab(v.state, ToolTab::Manual);
    v.state.active_tab = ToolTab::Partitions;
    frame();
    std::vector<float> widths;
    for (const ToolTab tab : v.state.open_tabs) widths.push_back(text_width(bold_font(12.0f), tab_label(tab)));
    const auto slots = layout_tabs(v.state.open_tabs, widths);
    const ViewRect box = *slots[2].close_box;

    click(ImVec2(box.centre_x(), box.centre_y()));
    EXPECT_EQ(v.state.open_tabs, (std::vector<ToolTab>{ToolTab::Partitions, ToolTab::Benchmark}));
    EXPECT_EQ(v.state.active_tab, ToolTab::Partitions);

    click(ImVec2(slots[1].rect.x0 + 20, slots[1].rect.centre_y()));
    EXPECT_EQ(v.state.active_tab, ToolTab::Benchmark);
}

TEST_F(FrameInput, MenuOpensAndClosesOnAClickElsewhere) {
    const ViewRect button = title_button_rect(window_width, TitleButton::Menu);
    click(ImVec2(button.centre_x(), button.centre_y()));
    EXPECT_TRUE(v.state.menu_open);
    frame();
    frame();  // the menu's window has its size now
    click(ImVec2(700, 600));
    EXPECT_FALSE(v.state.menu_open);
    EXPECT_FALSE(v.state.dialog.has_value());
}

TEST_F(FrameInput, MenuEntryRunsAndClosesTheMenu) {
    v.state.menu_open = true;
    frame();
    frame();
    const ViewPoint at = app_menu_position(window_width);
    const float padding = 8;  // the menu area's inner margin
    click(ImVec2(at.x + padding + 100, at.y + padding + app_menu_entry_height * 3 + 13));  // "Sobre o Halvorine"
    EXPECT_FALSE(v.state.menu_open);
    ASSERT_TRUE(v.state.dialog.has_value());
    EXPECT_TRUE(std::holds_alternative<AboutDialog>(*v.state.dialog));
}

TEST_F(FrameInput, ApplySensesClicksOnlyWithAQueue) {
    const PartitionPageLayout layout = partition_page_layout(window_width, page_height, v.state.planned.size());
    const ImVec2 apply(layout.apply_button.centre_x(), page_top + layout.apply_button.centre_y());
    click(apply);
    EXPECT_FALSE(v.state.dialog.has_value());

    ASSERT_FALSE(queue_operation(v.state, ChangeLabel{"Novo", 12, 0}).has_value());
    click(apply);
    ASSERT_TRUE(v.state.dialog.has_value());
    EXPECT_TRUE(std::holds_alternative<ApplyConfirmDialog>(*v.state.dialog));
}

TEST_F(FrameInput, UndoButtonPopsTheQueue) {
    ASSERT_FALSE(queue_operation(v.state, ChangeLabel{"Novo", 12, 0}).has_value());
    const PartitionPageLayout layout = partition_page_layout(window_width, page_height, v.state.planned.size());
    click(ImVec2(layout.undo_button.centre_x(), page_top + layout.undo_button.centre_y()));
    EXPECT_TRUE(v.state.queue.empty());
    EXPECT_EQ(v.state.planned, v.state.disks);
}

}  // namespace
}  // namespace halvorine
