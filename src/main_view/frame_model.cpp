/*
 * Works out the header's geometry from the panel's width and turns a click's index or enum value
 * into a change to AppState or a call on the Viewport. The drawing code asks for rectangles, draws
 * and senses clicks on them, then hands the result to the matching apply function, so nothing here
 * draws. Toolbar clicks are tied to their labels by position alone, and menu choices likewise, so
 * a list and its switch must change together. Closing a tab also releases the job that belongs to
 * it.
 */
#include "main_view/frame_model.h"

#include <algorithm>

#include "dialogs/dialog.h"
#include "dialogs/text_files.h"
#include "main_view/actions.h"

namespace halvorine {

ViewRect page_rect(float width, float height) {
    // Without the max a window shorter than header plus status bar would give an inverted band: at
    // height 100 the bottom would be 78, above the top at 158. Clamped, the band is empty instead.
    return {0.0f, header_height, width, std::max(header_height, height - status_bar_height)};
}

// Corners run around each shape from the top left, clockwise on screen. Only the third shape
// follows the width; the first two stay put.
std::array<HeaderQuad, 3> header_quads(float width) {
    const Rgb darker{8, 116, 195};
    return {{
        {{{{105, 0}, {225, 0}, {85, header_height}, {10, header_height}}}, darker},
        {{{{225, 0}, {262, 0}, {405, header_height}, {352, header_height}}}, darker},
        {{{{480, 0}, {width, 0}, {width, 122}, {880, 62}}}, Rgb{25, 126, 199}},
    }};
}

// Ends 18 points before the first title button, which starts at width − 112. Narrower than 130,
// the strip is empty.
ViewRect caption_rect(float width) { return {0.0f, 0.0f, std::max(0.0f, width - 130.0f), 36.0f}; }

ViewRect title_button_rect(float width, TitleButton button) {
    // The enum's values are the button's place in the row. At width 1000, Menu spans 888 to 916
    // and Close 972 to 1000, flush with the right edge.
    const float x0 = width - 112.0f + 28.0f * float(static_cast<int>(button));
    return {x0, 3.0f, x0 + 28.0f, 31.0f};
}

void apply_title_button(AppState& state, Viewport& viewport, TitleButton button) {
    switch (button) {
        case TitleButton::Menu: state.menu_open = !state.menu_open; break;
        case TitleButton::Minimise: viewport.minimize(); break;
        case TitleButton::Maximise: viewport.toggle_maximized(); break;
        case TitleButton::Close: viewport.close(); break;
    }
}

std::array<ToolbarEntry, toolbar_entry_count> toolbar_entries(float width) {
    // Takes a centre and a width; the height is shared. The first four entries keep fixed places,
    // the last two are measured from the right edge: Manual runs from width − 56 to width.
    const auto box = [](float cx, float w) { return ViewRect{cx - w * 0.5f, 42.0f, cx + w * 0.5f, 118.0f}; };
    return {{
        {"Recuperar dados", box(55.0f, 108.0f)},
        {"Recuperar partição", box(188.0f, 128.0f)},
        {"Benchmark de disco", box(328.0f, 134.0f)},
        {"Analisador de espaço", box(476.0f, 146.0f)},
        {"Mídia inicializável", box(width - 126.0f, 122.0f)},
        {"Manual", box(width - 28.0f, 56.0f)},
    }};
}

// The cases follow the order of toolbar_entries; any other index does nothing.
void apply_toolbar_click(AppState& state, int index) {
    switch (index) {
        case 0: open_tab(state, ToolTab::DataRecovery); break;
        case 1: open_action_dialog(state, ActionId::PartitionRecoveryWizard); break;
        case 2: open_tab(state, ToolTab::Benchmark); break;
        case 3: open_tab(state, ToolTab::SpaceAnalyser); break;
        case 4: state.dialog = MediaCreatorDialog{}; break;
        case 5: open_tab(state, ToolTab::Manual); break;
        default: break;
    }
}

std::string_view tab_label(ToolTab tab) {
    switch (tab) {
        case ToolTab::Partitions: return "Gerenciamento de partição";
        case ToolTab::DataRecovery: return "Recuperar dados";
        case ToolTab::Benchmark: return "Benchmark de disco";
        case ToolTab::SpaceAnalyser: return "Analisador de espaço";
        case ToolTab::Manual: return "Manual";
    }
    return "";
}

float tab_width(ToolTab tab, float label_width) {
    return tab == ToolTab::Partitions ? 224.0f : label_width + 50.0f;
}

std::vector<TabSlot> layout_tabs(const std::vector<ToolTab>& tabs, const std::vector<float>& label_widths) {
    std::vector<TabSlot> slots;
    slots.reserve(tabs.size());
    float x = 10.0f;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // A tab without a measured label counts as width 0, which still gives a 50-point tab with
        // its close box.
        const float label = i < label_widths.size() ? label_widths[i] : 0.0f;
        TabSlot slot;
        slot.tab = tabs[i];
        slot.rect = {x, tab_strip_top, x + tab_width(tabs[i], label), header_height};
        if (tabs[i] == ToolTab::Partitions) {
            slot.label_left = slot.rect.centre_x() - label * 0.5f;
        } else {
            slot.label_left = x + 14.0f;
            // With the partition tab first, the next tab starts at 10 + 224 + 2 = 236. A label 100
            // wide makes it end at 386, with the text from 250 to 350 and the close box centred at
            // 370.
            slot.close_box = centred_rect(slot.rect.x1 - 16.0f, tab_strip_middle, 18.0f, 18.0f);
        }
        x = slot.rect.x1 + 2.0f;
        slots.push_back(slot);
    }
    return slots;
}

void close_tab(AppState& state, ToolTab tab) {
    // The partition tab is the one the others fall back to, so it must stay open.
    if (tab == ToolTab::Partitions) return;
    std::erase(state.open_tabs, tab);
    // The job lives exactly as long as its tab: dropping the handle stops it.
    if (tab == ToolTab::SpaceAnalyser) state.space_job.reset();
    if (tab == ToolTab::Benchmark) state.benchmark_job.reset();
    if (state.active_tab == tab) state.active_tab = ToolTab::Partitions;
}

ViewPoint app_menu_position(float width) {
    const ViewRect button = title_button_rect(width, TitleButton::Menu);
    return {button.x1 - 230.0f, button.y1 + 2.0f};
}

bool click_outside_menu(bool click_completed, std::optional<ViewPoint> pointer, ViewRect popup,
                        ViewRect button) {
    if (!click_completed || !pointer) return false;
    // The button is excluded because a click on it already toggles menu_open; a caller that also
    // closed the menu for that click would work against the toggle.
    return !popup.contains(pointer->x, pointer->y) && !button.contains(pointer->x, pointer->y);
}

void ask_refresh(AppState& state) {
    if (!state.queue.empty()) {
        state.dialog = RefreshConfirmDialog{};
    } else {
        refresh_disks(state);
    }
}

// The cases follow the order of app_menu_texts.
void apply_menu_choice(AppState& state, Viewport& viewport, int index) {
    switch (index) {
        case 0: ask_refresh(state); break;
        case 1: save_plan(state); break;
        case 2: open_tab(state, ToolTab::Manual); break;
        case 3: state.dialog = AboutDialog{}; break;
        case 4: viewport.close(); break;
        default: break;
    }
}

StatusTexts status_texts(bool demo_shown, bool simulated, const std::function<bool()>& is_elevated) {
    StatusTexts texts;
    // Demo mode wins over simulated operations and returns before is_elevated is called.
    if (demo_shown) {
        texts.left = "Dados de exemplo (modo de demonstração).";
        texts.right = "Demonstração: nada é gravado";
        return texts;
    }
    if (simulated)
        texts.left = "A lista inclui operações simuladas; seus discos não mudaram. Use Atualizar para reler.";
    // Calling an empty std::function throws, so it is tested first; an empty one reads as not
    // elevated.
    texts.right = is_elevated && is_elevated() ? "Administrador: Aplicar grava as alterações nos discos"
                                               : "Sem permissão de administrador: nada pode ser gravado nos discos";
    return texts;
}

std::array<ViewPoint, 6> size_grip_squares(float width, float height) {
    const float r = width, b = height;
    // Rows of one, two and three squares form a triangle towards the corner. The step of 4 leaves
    // gaps of 2 between the squares, and the outermost end 3 points from the edges.
    return {{{r - 5, b - 13}, {r - 5, b - 9}, {r - 9, b - 9}, {r - 5, b - 5}, {r - 9, b - 5}, {r - 13, b - 5}}};
}

}  // namespace halvorine
