// The main frame driven headlessly: a real ImGui context, mouse input fed
// frame by frame, and the application state checked afterwards. Positions
// come from the same layout functions the frame uses, on a 1270 × 890 window.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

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
        configure_toolkit();  // as the program runs
        io.KeyMap[ImGuiKey_Space] = space_key;
        io.KeyMap[ImGuiKey_Escape] = escape_key;
        io.KeyMap[ImGuiKey_DownArrow] = down_key;
        io.KeyMap[ImGuiKey_LeftArrow] = left_key;
        io.KeyMap[ImGuiKey_RightArrow] = right_key;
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
    // One frame with the key down, one with it up; the pointer stays where it is.
    void press(int key) {
        ImGuiIO& io = ImGui::GetIO();
        const ImVec2 at = io.MousePos;
        io.KeysDown[key] = true;
        frame(at);
        io.KeysDown[key] = false;
        frame(at);
    }

    // The context menu open on a row or block, or null.
    static ImGuiWindow* open_menu() {
        const ImGuiContext& g = *GImGui;
        return g.OpenPopupStack.empty() ? nullptr : g.OpenPopupStack.back().Window;
    }
    // Clicks the open menu's first entry, once the menu has fitted its
    // content and found its place.
    void choose_first_entry() {
        frame(ImGui::GetIO().MousePos);
        frame(ImGui::GetIO().MousePos);
        const ImGuiWindow* menu = open_menu();
        ASSERT_NE(menu, nullptr);
        click(ImVec2(menu->ContentRegionRect.Min.x + 100, menu->ContentRegionRect.Min.y + 11));
    }

    // Centre of a disk-table row, by its index in table_rows.
    ImVec2 table_row(std::size_t index) {
        const PartitionPageLayout layout = partition_page_layout(window_width, page_height, v.state.planned.size());
        const TableRow row = table_rows(v.state.planned).rows.at(index);
        return ImVec2(layout.disk_table.x0 + 200, page_top + layout.disk_table.y0 + row.top + row.height / 2);
    }

    // Centre of the block of entry `entry` of disk `disk` in the disk map.
    ImVec2 map_block(std::size_t disk, std::size_t entry) {
        const PartitionPageLayout layout = partition_page_layout(window_width, page_height, v.state.planned.size());
        const float card_top = page_top + layout.disk_map.y0 + disk * (map_card_height + map_card_spacing);
        const ViewRect card{layout.disk_map.x0, card_top, layout.disk_map.x1, card_top + map_card_height};
        const ViewRect block = map_blocks(v.state.planned.at(disk), card).at(entry).rect;
        return ImVec2(block.centre_x(), block.centre_y());
    }

    static constexpr int space_key = 32, escape_key = 256, right_key = 262, left_key = 263, down_key = 264;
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

TEST_F(FrameInput, RightClickInTheMapSelectsWhatItLandsOn) {
    struct Case {
        const char* where;
        ImVec2 at;
        std::optional<std::uint64_t> selected;
        bool (*opened_by_first_entry)(const Dialog&);
    };
    const PartitionPageLayout layout = partition_page_layout(window_width, page_height, v.state.planned.size());
    const ImVec2 beside_blocks(layout.disk_map.x0 + 60, map_block(1, 0).y);
    const Case cases[] = {
        {"block of E:", map_block(1, 0), 21,  // "Mover/Redimensionar partição"
         [](const Dialog& d) { return std::holds_alternative<ResizeDialog>(d); }},
        {"card of disk 1", beside_blocks, std::nullopt,  // "Copiar disco"
         [](const Dialog& d) { return std::holds_alternative<CopyWizard>(d); }},
    };
    for (const Case& c : cases) {
        v.state.selected_disk = 0;
        v.state.selected_id.reset();
        v.state.dialog.reset();
        click(c.at, true);
        EXPECT_EQ(v.state.selected_disk, 1u) << c.where;
        EXPECT_EQ(v.state.selected_id, c.selected) << c.where;
        choose_first_entry();
        ASSERT_TRUE(v.state.dialog.has_value()) << c.where;
        EXPECT_TRUE(c.opened_by_first_entry(*v.state.dialog)) << c.where << ": " << v.state.dialog->index();
    }
}

TEST_F(FrameInput, RightClickWithAMenuOpenSelectsAsTheNewMenuOpens) {
    const ImVec2 targets[] = {table_row(6), map_block(1, 1)};  // disk 1's free area, in the table and the map
    for (const ImVec2 at : targets) {
        click(table_row(2), true);  // the menu of 12 D:
        ASSERT_NE(open_menu(), nullptr);
        ASSERT_EQ(v.state.selected_id, std::optional<std::uint64_t>(12));

        frame(at);
        frame(at, false, true);  // the press closes D:'s menu
        frame(at);               // the release opens the new one
        ASSERT_NE(open_menu(), nullptr);
        EXPECT_EQ(v.state.selected_disk, 1u);
        EXPECT_EQ(v.state.selected_id, std::optional<std::uint64_t>(view_test::first_free_id(v.state.planned[1])));
        choose_first_entry();  // "Criar partição"
        ASSERT_TRUE(v.state.dialog.has_value());
        EXPECT_TRUE(std::holds_alternative<CreateDialog>(*v.state.dialog));
        v.state.dialog.reset();
    }
}

TEST_F(FrameInput, TheContextMenuLooksTheSameFromTableAndMap) {
    auto menu_size = [&](ImVec2 at) {
        click(at, true);
        frame(at);
        frame(at);  // the menu has fitted its content
        const ImGuiWindow* menu = open_menu();
        const ImVec2 size = menu ? menu->Size : ImVec2();
        click(ImVec2(700, 120));  // elsewhere: the menu closes
        return size;
    };
    const ImVec2 from_table = menu_size(table_row(5));  // 21 E:
    const ImVec2 from_map = menu_size(map_block(1, 0));
    EXPECT_GE(from_table.x, 250.0f);
    EXPECT_EQ(from_table.x, from_map.x);
    EXPECT_EQ(from_table.y, from_map.y);
}

TEST_F(FrameInput, KeysActivateRowsAndEscapeClosesTheirMenu) {
    click(table_row(2));  // 12 D:, which takes the keyboard focus
    press(down_key);      // to the free area below it
    press(space_key);
    EXPECT_EQ(v.state.selected_disk, 0u);
    EXPECT_EQ(v.state.selected_id, std::optional<std::uint64_t>(view_test::first_free_id(v.state.planned[0])));

    click(table_row(5), true);
    ASSERT_NE(open_menu(), nullptr);
    press(escape_key);
    EXPECT_EQ(open_menu(), nullptr);
    EXPECT_FALSE(v.state.dialog.has_value());
}

// In the map the arrows go from block to block; the card is reached only
// where no block lies over it, and shows that it has the focus.
TEST_F(FrameInput, ArrowKeysMoveBetweenTheBlocksOfTheMap) {
    click(map_block(0, 0));  // C:, which takes the keyboard focus
    press(right_key);
    press(space_key);
    EXPECT_EQ(v.state.selected_disk, 0u);
    EXPECT_EQ(v.state.selected_id, std::optional<std::uint64_t>(12));  // D:

    press(left_key);  // C:
    press(left_key);  // the card's own part, left of the blocks
    const ImGuiWindow* map = GImGui->NavWindow;
    ASSERT_NE(map, nullptr);
    const auto focus_mark = [map] {
        const ImU32 mark = ImGui::GetColorU32(ImGuiCol_NavHighlight);
        for (const ImDrawVert& vertex : map->DrawList->VtxBuffer)
            if (vertex.col == mark) return true;
        return false;
    };
    EXPECT_TRUE(focus_mark());
    press(space_key);
    EXPECT_EQ(v.state.selected_disk, 0u);
    EXPECT_FALSE(v.state.selected_id.has_value());

    press(down_key);  // the next card's own part
    press(space_key);
    EXPECT_EQ(v.state.selected_disk, 1u);
    EXPECT_FALSE(v.state.selected_id.has_value());
    press(right_key);  // its first block, E:
    press(space_key);
    EXPECT_EQ(v.state.selected_id, std::optional<std::uint64_t>(21));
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
