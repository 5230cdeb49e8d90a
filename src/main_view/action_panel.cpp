/*
 * Draws the grouped actions as a side panel with collapsible headers and as a popup menu, and
 * reports which action was clicked. Nothing is carried out here: both drawing functions return the
 * chosen action, or nothing, to their caller. The panel's only lasting state is the caller's set
 * of collapsed titles, which a header click changes.
 */
#include "main_view/action_panel.h"

#include "main_view/draw_util.h"
#include "theme/painting.h"

namespace halvorine {

// Flips the group's state and returns whether it is now collapsed. A title missing from the set
// means open, so an empty set shows every group open.
bool click_group_header(std::set<std::string>& collapsed, const std::string& title) {
    const auto found = collapsed.find(title);
    if (found != collapsed.end()) {
        collapsed.erase(found);
        return false;
    }
    collapsed.insert(title);
    return true;
}

namespace {

void paint_chevron(ImDrawList* draw, ImVec2 centre, float s, bool collapsed) {
    // Screen y grows downwards, so a positive dy puts the middle point lowest and the chevron
    // points down for a collapsed group; a negative one points it up.
    const float dy = (collapsed ? 2.5f : -2.5f) * s;
    const ImVec2 points[3] = {ImVec2(centre.x - 4 * s, centre.y - dy), ImVec2(centre.x, centre.y + dy),
                              ImVec2(centre.x + 4 * s, centre.y - dy)};
    draw->AddPolyline(points, 3, colour(palette::text), ImDrawFlags_None, 1.5f * s);
}

// One header row; returns whether the group's entries are drawn this frame.
bool group_header(const ActionGroup& group, std::size_t index, std::set<std::string>& collapsed, float s) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const bool is_collapsed = collapsed.contains(group.title);
    // Taken before the button, which moves the layout cursor on to the next row.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 size(action_row_width * s, action_header_height(index) * s);
    const bool clicked = ImGui::InvisibleButton("header", size);
    mark_keyboard_focus();
    const float y = min.y + size.y - 18.0f * s;
    draw_text(draw, bold_font(12.0f), ImVec2(min.x + 27.0f * s, y), TextAnchor::Left, palette::text, group.title);
    paint_chevron(draw, ImVec2(min.x + 281.0f * s, y), s, is_collapsed);
    // Collapsing returns true and opening returns false, so either way the entries follow the
    // state from before the click, as the chevron just painted does. The new state shows in the
    // next frame.
    if (clicked) return click_group_header(collapsed, group.title);
    return !is_collapsed;
}

bool entry_row(const ActionEntry& entry, float s) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 size(action_row_width * s, action_entry_height * s);
    // The invisible button comes first because the hover test refers to the last item; the visible
    // row is then painted over its area.
    const bool clicked = ImGui::InvisibleButton("entry", size);
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) {
        draw->AddRectFilled(ImVec2(min.x + 10 * s, min.y + 1 * s), ImVec2(min.x + size.x - 10 * s, min.y + size.y - 1 * s),
                            colour(palette::hover_fill));
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    const Rgb ink = hovered ? palette::accent_blue : palette::text;
    const float middle = min.y + size.y * 0.5f;
    paint_pictogram(draw, ImVec2(min.x + 38 * s, middle), entry.pictogram, hovered ? palette::accent_blue : Rgb{70, 70, 70});
    draw_text(draw, ui_font(12.0f), ImVec2(min.x + 56 * s, middle), TextAnchor::Left, ink, entry.label);
    return clicked;
}

}  // namespace

std::optional<ActionId> draw_action_panel(const std::vector<ActionGroup>& groups, std::set<std::string>& collapsed) {
    const float s = ui_scale();
    std::optional<ActionId> chosen;
    // Without spacing the rows touch, leaving no dead strips between them for the pointer.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const ActionGroup& group = groups[i];
        // Each header and each entry uses the same button name, so the title and the action have
        // to make their IDs distinct.
        ImGui::PushID(group.title.c_str());
        if (group_header(group, i, collapsed, s)) {
            for (const ActionEntry& entry : group.entries) {
                ImGui::PushID(static_cast<int>(entry.action));
                // The loop carries on after a click, so the remaining rows are still drawn in this
                // frame.
                if (entry_row(entry, s)) chosen = entry.action;
                ImGui::PopID();
            }
        }
        ImGui::PopID();
    }
    ImGui::PopStyleVar();
    return chosen;
}

std::optional<ActionId> draw_action_menu(const AppState& state) {
    const float s = ui_scale();
    std::optional<ActionId> chosen;
    const std::vector<ActionGroup> groups = context_menu_groups(state);
    // Buttons are transparent at rest but keep their hover and pressed colours.
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.0f, 0.5f));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    // The menu inherits its caller's spacing (the table's rows touch, the
    // map's cards stand apart): its own rows touch wherever it opens.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    push_font(ui_font(12.0f));
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Separators stand between groups only, not above the first.
        if (i > 0) ImGui::Separator();
        for (const ActionEntry& entry : groups[i].entries) {
            ImGui::PushID(static_cast<int>(entry.action));
            if (ImGui::Button(entry.label.c_str(), ImVec2(250.0f * s, 22.0f * s))) {
                chosen = entry.action;
                // Closes the popup this menu is drawn in, so the caller must have one open around
                // the call.
                ImGui::CloseCurrentPopup();
            }
            ImGui::PopID();
        }
    }
    pop_font();
    // The counts must match the three style variables and one colour pushed above, or the styling
    // leaks into the caller's window.
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor();
    return chosen;
}

}  // namespace halvorine
