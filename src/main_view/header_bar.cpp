// The toolbar and the tab strip of the blue header, the status bar, and the
// area that holds the pages of the tool tabs.
#include <string>
#include <vector>

#include "main_view/frame_parts.h"
#include "platform/platform.h"
#include "theme/painting.h"
#include "tools/tool_pages.h"

namespace halvorine {

// The click is only remembered inside the loop and applied after PopID, so what it opens does not
// run under the toolbar's id scope.
void draw_toolbar(AppState& state, const PixelMap& px, float width) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const auto entries = toolbar_entries(width);
    std::optional<int> clicked;
    // Some toolbar labels, such as "Manual", are also tab labels in the same window; the scope
    // keeps their ids apart.
    ImGui::PushID("tool");
    for (int i = 0; i < toolbar_entry_count; ++i) {
        const ToolbarEntry& entry = entries[static_cast<std::size_t>(i)];
        const bool pressed = click_area(entry.label, px.min(entry.box), px.max(entry.box));
        // Refers to the last submitted item, so it must directly follow click_area.
        const bool hovered = ImGui::IsItemHovered();
        if (hovered) {
            // The draw list paints in order, so the highlight goes in before the pictogram and
            // label to lie beneath them.
            draw->AddRectFilled(px.min(entry.box), px.max(entry.box), IM_COL32(255, 255, 255, 24));
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        }
        const float cx = entry.box.centre_x();
        paint_nav_pictogram(draw, px.at(cx, 66.0f), i, hovered ? Rgb{26, 126, 200} : palette::title_bar_blue);
        draw_text(draw, ui_font(12.0f), px.at(cx, 101.0f), TextAnchor::Centre, palette::white, entry.label);
        if (pressed) clicked = i;
    }
    ImGui::PopID();
    if (clicked) apply_toolbar_click(state, *clicked);
}

void draw_tab_strip(AppState& state, const PixelMap& px) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float s = px.scale;
    const FontChoice font = bold_font(12.0f);
    // A copy: a click below changes the list only after the strip is drawn.
    const std::vector<ToolTab> tabs = state.open_tabs;
    std::vector<float> widths;
    widths.reserve(tabs.size());
    // text_width gives pixels while layout_tabs works in logical points: at scale 1.5, 150 pixels
    // become 100.
    for (const ToolTab tab : tabs) widths.push_back(text_width(font, tab_label(tab)) / s);

    std::optional<ToolTab> to_close;
    for (const TabSlot& slot : layout_tabs(tabs, widths)) {
        // click_area takes a C string and a string_view need not end in a null, hence the copy.
        const std::string label(tab_label(slot.tab));
        // The close box lies on the tab and must win over it; in ImGui the
        // first item under the pointer does, so it is submitted first.
        bool close_hovered = false, close_clicked = false;
        if (slot.close_box) {
            // The close box and the tab use the same label, so separate scopes must tell their ids
            // apart.
            ImGui::PushID("tabx");
            close_clicked = click_area(label.c_str(), px.min(*slot.close_box), px.max(*slot.close_box));
            close_hovered = ImGui::IsItemHovered();
            ImGui::PopID();
        }
        ImGui::PushID("tab");
        const bool clicked = click_area(label.c_str(), px.min(slot.rect), px.max(slot.rect));
        // Over the close box the tab itself is not hovered, as the box takes the pointer; the
        // second test keeps the tab lit.
        const bool hovered = ImGui::IsItemHovered() || close_hovered;
        ImGui::PopID();

        const bool active = slot.tab == state.active_tab;
        const Rgb fill = active ? palette::white : hovered ? Rgb{53, 146, 214} : Rgb{36, 134, 204};
        const Rgb ink = active ? palette::text : palette::white;
        draw->AddRectFilled(px.min(slot.rect), px.max(slot.rect), colour(fill));
        draw_text(draw, font, px.at(slot.label_left, tab_strip_middle + 1.0f), TextAnchor::Left, ink, label);
        if (slot.close_box) {
            // Already in pixels, so the cross's arms of 4 points are scaled by s before being
            // added.
            const ImVec2 c = px.at(slot.close_box->centre_x(), tab_strip_middle);
            const ImU32 cross = colour(close_hovered ? palette::error_red : ink);
            draw->AddLine(ImVec2(c.x - 4 * s, c.y - 4 * s), ImVec2(c.x + 4 * s, c.y + 4 * s), cross, 1.3f * s);
            draw->AddLine(ImVec2(c.x - 4 * s, c.y + 4 * s), ImVec2(c.x + 4 * s, c.y - 4 * s), cross, 1.3f * s);
        }
        // The fill was chosen above, so the clicked tab turns white on the next frame, while
        // draw_main_frame reads active_tab after the strip and switches the page in this one.
        if (clicked) state.active_tab = slot.tab;
        if (close_clicked) to_close = slot.tab;
    }
    // If the closed tab was active, the fallback is set before the page is drawn, so the closed
    // tab's page is not drawn again.
    if (to_close) close_tab(state, *to_close);
}

void draw_status_bar(const AppState& state, const PixelMap& px, float width, float height) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(px.at(0, height - status_bar_height), px.at(width, height), colour(palette::light_band));
    const StatusTexts texts = status_texts(state.demo_shown, state.simulated, [] { return platform::is_elevated(); });
    const FontChoice font = ui_font(11.0f);
    const float middle = height - status_bar_height * 0.5f;
    draw_text(draw, font, px.at(8, middle), TextAnchor::Left, palette::warning_amber, texts.left);
    // Ends 22 points from the edge, clear of the size grip, whose leftmost square starts at 13.
    draw_text(draw, font, px.at(width - 22, middle), TextAnchor::Right, palette::secondary_text, texts.right);
    for (const ViewPoint p : size_grip_squares(width, height))
        draw->AddRectFilled(px.at(p), px.at(p.x + 2, p.y + 2), IM_COL32(150, 150, 150, 255));
}

void tool_page_area(AppState& state, Viewport& viewport, ImVec2 min, ImVec2 max) {
    // ImGui reads a child size of zero or less as a request for the remaining space, so a page
    // swallowed by its margins must be skipped, not passed on.
    if (max.x <= min.x || max.y <= min.y) return;
    ImGui::SetCursorScreenPos(min);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    if (ImGui::BeginChild("##tool-page", ImVec2(max.x - min.x, max.y - min.y), false, flags)) {
        draw_tool_tab(state, viewport, state.active_tab);
    }
    // EndChild is due whatever BeginChild returned; only the contents depend on the result.
    ImGui::EndChild();
}

}  // namespace halvorine
