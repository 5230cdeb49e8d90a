// What the main frame shows and what its clicks do, without a window: the
// header's geometry (title buttons, toolbar, tab strip), the application
// menu's entries, the status texts and the effects of each click. All
// coordinates are logical points relative to the central panel's top-left
// corner; `width` is the panel's width.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/app_state.h"
#include "main/viewport.h"
#include "main_view/view_rect.h"
#include "theme/palette.h"

namespace halvorine {

// ---------------------------------------------------------------- bands

inline constexpr float header_height = 158.0f;
inline constexpr float status_bar_height = 22.0f;

// The page band between the header and the status bar.
ViewRect page_rect(float width, float height);

struct ViewPoint {
    float x = 0, y = 0;
    friend bool operator==(const ViewPoint&, const ViewPoint&) = default;
};

// The three decorative quadrilaterals of the header with their colours.
struct HeaderQuad {
    std::array<ViewPoint, 4> corners;
    Rgb colour;
};
std::array<HeaderQuad, 3> header_quads(float width);

// The caption strip that moves the window; it stops short of the buttons.
ViewRect caption_rect(float width);

// ---------------------------------------------------------------- title buttons

enum class TitleButton : std::uint8_t { Menu = 0, Minimise = 1, Maximise = 2, Close = 3 };
inline constexpr int title_button_count = 4;

ViewRect title_button_rect(float width, TitleButton button);
void apply_title_button(AppState& state, Viewport& viewport, TitleButton button);

// ---------------------------------------------------------------- toolbar

struct ToolbarEntry {
    const char* label;
    ViewRect box;  // clickable; the pictogram index is the entry's index
};
inline constexpr int toolbar_entry_count = 6;
std::array<ToolbarEntry, toolbar_entry_count> toolbar_entries(float width);
void apply_toolbar_click(AppState& state, int index);

// ---------------------------------------------------------------- tab strip

std::string_view tab_label(ToolTab tab);
// 224 for the partition tab, else the bold label's width + 50.
float tab_width(ToolTab tab, float label_width);

struct TabSlot {
    ToolTab tab = ToolTab::Partitions;
    ViewRect rect;
    float label_left = 0;             // where the label's left edge goes
    std::optional<ViewRect> close_box;  // every tab but the partition tab
};
inline constexpr float tab_strip_top = 130.0f;
inline constexpr float tab_strip_middle = 144.0f;

// One slot per open tab, in list order, from x = 10; `label_widths` holds the
// measured width of each tab's label.
std::vector<TabSlot> layout_tabs(const std::vector<ToolTab>& tabs, const std::vector<float>& label_widths);

// Removes every entry equal to `tab` (never the partition tab), releases the
// job that lives as long as the tab, and falls back to the partition tab when
// the closed one was active.
void close_tab(AppState& state, ToolTab tab);

// ---------------------------------------------------------------- application menu

inline constexpr int app_menu_entry_count = 5;
inline constexpr std::array<const char*, app_menu_entry_count> app_menu_texts = {
    "Atualizar discos", "Salvar plano de operações…", "Manual", "Sobre o Halvorine", "Sair"};
inline constexpr float app_menu_width = 214.0f;
inline constexpr float app_menu_entry_height = 26.0f;

// Where the menu's floating area goes: 230 left of the menu button's right
// edge, 2 below its bottom.
ViewPoint app_menu_position(float width);

// A completed click (press and release) whose pointer lies outside both the
// menu and its button. No click, or no known pointer, is never outside.
bool click_outside_menu(bool click_completed, std::optional<ViewPoint> pointer, ViewRect popup,
                        ViewRect button);

void apply_menu_choice(AppState& state, Viewport& viewport, int index);

// "Atualizar discos" from the menu or the refresh button: with operations
// queued the user confirms first, otherwise the disks are read at once.
void ask_refresh(AppState& state);

// ---------------------------------------------------------------- status bar

struct StatusTexts {
    std::string left;   // warning amber, may be empty
    std::string right;  // secondary grey
};
// The elevation is asked only when real disks are shown.
StatusTexts status_texts(bool demo_shown, bool simulated, const std::function<bool()>& is_elevated);

// Top-left corners of the six 2 × 2 squares of the size grip.
std::array<ViewPoint, 6> size_grip_squares(float width, float height);

}  // namespace halvorine
