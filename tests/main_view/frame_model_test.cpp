/*
 * Checks the layout and click handling of the window's frame: tab strip, title bar, toolbar,
 * application menu, status bar and header. Layout functions are given a width and compared with
 * exact rectangles, written as left, top, right, bottom. Click functions change either the
 * application state, such as tabs and dialogs, or a Viewport, which only records commands for the
 * window. No frame is drawn, and the sample state counts disk reads so that a refresh can be
 * detected.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <variant>

#include "main_view/fixture.h"
#include "main_view/frame_model.h"
#include "ops/operation.h"

namespace halvorine {
namespace {

using view_test::ViewState;

TEST(TabStrip, LaysOutTabsFromTheLeftWithCloseBoxes) {
    // The widths are those of the label texts, in tab order. The second tab starts at 234 + 2 =
    // 236 and is 120 + 50 = 170 wide, so it ends at 406; its close box is centred on x = 390 and
    // reaches 9 points each way.
    const auto slots = layout_tabs({ToolTab::Partitions, ToolTab::Benchmark, ToolTab::Manual}, {180.0f, 120.0f, 50.0f});
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0].rect, (ViewRect{10, 130, 234, 158}));  // 224 wide whatever its label
    EXPECT_FLOAT_EQ(slots[0].label_left, 122.0f - 90.0f);    // centred
    EXPECT_FALSE(slots[0].close_box.has_value());
    EXPECT_EQ(slots[1].rect, (ViewRect{236, 130, 406, 158}));  // label + 50, after a 2-point gap
    EXPECT_FLOAT_EQ(slots[1].label_left, 250.0f);
    ASSERT_TRUE(slots[1].close_box.has_value());
    EXPECT_EQ(*slots[1].close_box, (ViewRect{381, 135, 399, 153}));  // 18 × 18 at (right − 16, 144)
    EXPECT_EQ(slots[2].rect, (ViewRect{408, 130, 508, 158}));
}

// Builds a job handle with no work behind it. The stop flag is shared and also returned
// separately, so a test can still read it after the handle has moved into the state and been
// dropped there.
std::pair<JobHandle<BenchmarkState>, std::shared_ptr<std::atomic<bool>>> running_benchmark() {
    auto stop = std::make_shared<std::atomic<bool>>(false);
    JobHandle<BenchmarkState> handle(std::make_shared<JobShared<BenchmarkState>>(), stop,
                                     std::make_shared<std::atomic<bool>>(false));
    return {std::move(handle), stop};
}

TEST(TabStrip, ClosingTheActiveBenchmarkTabStopsItsJob) {
    ViewState v;
    open_tab(v.state, ToolTab::Benchmark);
    open_tab(v.state, ToolTab::Manual);
    open_tab(v.state, ToolTab::Benchmark);  // already open: only becomes active
    EXPECT_EQ(v.state.open_tabs, (std::vector<ToolTab>{ToolTab::Partitions, ToolTab::Benchmark, ToolTab::Manual}));
    auto [job, stop] = running_benchmark();
    v.state.benchmark_job = std::move(job);

    close_tab(v.state, ToolTab::Benchmark);
    EXPECT_EQ(v.state.open_tabs, (std::vector<ToolTab>{ToolTab::Partitions, ToolTab::Manual}));
    // The first tab becomes active, not Manual, which was the neighbour of the closed one.
    EXPECT_EQ(v.state.active_tab, ToolTab::Partitions);
    EXPECT_FALSE(v.state.benchmark_job.has_value());
    EXPECT_TRUE(stop->load());
}

TEST(TabStrip, ClosingAnInactiveTabKeepsTheActiveOneAndOtherJobs) {
    ViewState v;
    open_tab(v.state, ToolTab::SpaceAnalyser);
    open_tab(v.state, ToolTab::Manual);
    // The job is present although no Benchmark tab is open, so the test shows that closing some
    // other tab leaves it running.
    auto [job, stop] = running_benchmark();
    v.state.benchmark_job = std::move(job);
    close_tab(v.state, ToolTab::SpaceAnalyser);
    EXPECT_EQ(v.state.active_tab, ToolTab::Manual);
    EXPECT_FALSE(stop->load());
    close_tab(v.state, ToolTab::Partitions);  // never closes
    EXPECT_EQ(v.state.open_tabs.front(), ToolTab::Partitions);
}

TEST(TitleBar, ButtonsSitAtTheRightEdge) {
    // The buttons are 28 points wide and counted back from the right edge: Menu starts at 1270 - 4
    // × 28 = 1158.
    EXPECT_EQ(title_button_rect(1270, TitleButton::Menu), (ViewRect{1158, 3, 1186, 31}));
    EXPECT_EQ(title_button_rect(1270, TitleButton::Close), (ViewRect{1242, 3, 1270, 31}));
    EXPECT_EQ(caption_rect(1270), (ViewRect{0, 0, 1140, 36}));  // stops short of the buttons
    // The menu hangs from its button: 230 points left of the button's right edge at 1186, and 2
    // points below its bottom at 31.
    EXPECT_EQ(app_menu_position(1270), (ViewPoint{1186 - 230, 33}));
}

TEST(TitleBar, ButtonsActOnStateAndWindow) {
    ViewState v;
    Viewport viewport;
    apply_title_button(v.state, viewport, TitleButton::Menu);
    EXPECT_TRUE(v.state.menu_open);
    apply_title_button(v.state, viewport, TitleButton::Menu);
    EXPECT_FALSE(v.state.menu_open);

    viewport.maximized = true;
    apply_title_button(v.state, viewport, TitleButton::Maximise);
    // The command holds the wanted state, so a maximised window gets false, meaning restore. An
    // empty optional would be no command at all, which is why the value is compared and not just
    // tested for presence.
    EXPECT_EQ(viewport.maximize_command, std::optional<bool>(false));
    apply_title_button(v.state, viewport, TitleButton::Minimise);
    EXPECT_TRUE(viewport.minimize_command);
    apply_title_button(v.state, viewport, TitleButton::Close);
    EXPECT_TRUE(viewport.close_command);
}

TEST(Toolbar, EntriesOpenTabsOrDialogs) {
    const auto entries = toolbar_entries(1270);
    // The first entry keeps its place at the left, while the last ones are placed from the window
    // width, the final box ending exactly at 1270.
    EXPECT_EQ(entries[0].box, (ViewRect{1, 42, 109, 118}));
    EXPECT_EQ(entries[4].box, (ViewRect{1083, 42, 1205, 118}));  // "Mídia inicializável" at right − 126
    EXPECT_EQ(entries[5].box, (ViewRect{1214, 42, 1270, 118}));

    ViewState v;
    apply_toolbar_click(v.state, 3);
    EXPECT_EQ(v.state.active_tab, ToolTab::SpaceAnalyser);
    apply_toolbar_click(v.state, 4);
    EXPECT_TRUE(v.state.dialog && std::holds_alternative<MediaCreatorDialog>(*v.state.dialog));
    apply_toolbar_click(v.state, 0);
    // Tabs are appended in the order they were clicked, not in toolbar order, and entry 4 adds
    // none because it opens a dialog.
    EXPECT_EQ(v.state.open_tabs, (std::vector<ToolTab>{ToolTab::Partitions, ToolTab::SpaceAnalyser,
                                                       ToolTab::DataRecovery}));
}

TEST(AppMenu, ClickOutsideNeedsACompletedClickAwayFromMenuAndButton) {
    const ViewRect popup{956, 33, 1186, 200};
    const ViewRect button{1158, 3, 1186, 31};
    struct Case {
        bool click;
        std::optional<ViewPoint> pointer;
        bool outside;
    };
    // Each rejected case fails one condition only, so dropping any single check from the function
    // would break a row here.
    const Case cases[] = {
        {true, ViewPoint{400, 400}, true},
        {false, ViewPoint{400, 400}, false},  // no click completed
        {true, std::nullopt, false},          // pointer unknown
        {true, ViewPoint{1000, 100}, false},  // inside the menu
        {true, ViewPoint{1170, 17}, false},   // on the button: its toggle closes the menu
    };
    for (const Case& c : cases) EXPECT_EQ(click_outside_menu(c.click, c.pointer, popup, button), c.outside);
}

TEST(AppMenu, RefreshAsksFirstWhenSomethingIsQueued) {
    ViewState v;
    Viewport viewport;
    apply_menu_choice(v.state, viewport, 0);
    // The fixture sets the counter back to 0 after building the state, so this one read comes from
    // the refresh.
    EXPECT_EQ(v.system->reads, 1);
    EXPECT_FALSE(v.state.dialog.has_value());

    // An empty result means that the operation was accepted into the queue; the rest of the test
    // needs that.
    ASSERT_FALSE(queue_operation(v.state, ChangeLabel{"Novo", 12, 0}).has_value());
    apply_menu_choice(v.state, viewport, 0);
    // The count stays at 1 and the queue keeps its entry: with work pending, the choice only opens
    // the question and neither reads nor discards.
    EXPECT_EQ(v.system->reads, 1);
    EXPECT_TRUE(v.state.dialog && std::holds_alternative<RefreshConfirmDialog>(*v.state.dialog));
    EXPECT_EQ(v.state.queue.size(), 1u);
}

TEST(AppMenu, OtherEntries) {
    ViewState v;
    Viewport viewport;
    apply_menu_choice(v.state, viewport, 2);
    EXPECT_EQ(v.state.active_tab, ToolTab::Manual);
    apply_menu_choice(v.state, viewport, 3);
    EXPECT_TRUE(v.state.dialog && std::holds_alternative<AboutDialog>(*v.state.dialog));
    // Checked before the last entry is chosen, so the close command seen afterwards can only come
    // from that one.
    EXPECT_FALSE(viewport.close_command);
    apply_menu_choice(v.state, viewport, 4);
    EXPECT_TRUE(viewport.close_command);
}

TEST(StatusBar, TextsBySituation) {
    int queries = 0;
    const auto elevated = [&](bool answer) {
        return [&queries, answer] {
            ++queries;
            return answer;
        };
    };
    struct Case {
        bool demo, simulated, admin;
        const char* left;
        const char* right;
        int queries;
    };
    // The first row sets all flags, so demo mode must win over simulated operations, and it must
    // do so without asking for administrator rights. The other rows ask exactly once.
    const Case cases[] = {
        {true, true, true, "Dados de exemplo (modo de demonstração).", "Demonstração: nada é gravado", 0},
        {false, true, true, "A lista inclui operações simuladas; seus discos não mudaram. Use Atualizar para reler.",
         "Administrador: Aplicar grava as alterações nos discos", 1},
        {false, false, false, "", "Sem permissão de administrador: nada pode ser gravado nos discos", 1},
    };
    for (const Case& c : cases) {
        queries = 0;
        const StatusTexts t = status_texts(c.demo, c.simulated, elevated(c.admin));
        EXPECT_EQ(t.left, c.left);
        EXPECT_EQ(t.right, c.right);
        EXPECT_EQ(queries, c.queries);
    }
}

TEST(Header, RightQuadFollowsTheWidth) {
    const auto quads = header_quads(1270);
    // Corners 1 and 2 are the right-hand ones, at the top and at y = 122, and both must lie on the
    // window's edge.
    EXPECT_EQ(quads[2].corners[1], (ViewPoint{1270, 0}));
    EXPECT_EQ(quads[2].corners[2], (ViewPoint{1270, 122}));
    EXPECT_EQ(quads[0].colour, (Rgb{8, 116, 195}));
    // The grip is measured from the bottom right corner: 1270 - 13 = 1257 and 890 - 5 = 885.
    EXPECT_EQ(size_grip_squares(1270, 890)[5], (ViewPoint{1257, 885}));
}

}  // namespace
}  // namespace halvorine
