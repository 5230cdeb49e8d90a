// The page of the partition-management tab: action panel, pending list with
// "Aplicar" and "Desfazer", refresh button, disk table and disk map.
#include <vector>

#include "main_view/action_panel.h"
#include "main_view/disk_views.h"
#include "main_view/frame_parts.h"
#include "main_view/page_model.h"
#include "theme/painting.h"

namespace halvorine {

namespace {

// A child area on a page rectangle; `body` runs inside it. Each area has its
// own fixed id, so its scroll offset lives on from frame to frame.
template <class Body>
void scroll_area(const char* id, const PixelMap& px, const ViewRect& rect, ImGuiWindowFlags flags, Body&& body) {
    // An empty rectangle begins no child, and so must leave before end_scroll_area as well: the
    // begin and end calls have to stay paired.
    if (rect.empty()) return;
    ImGui::SetCursorScreenPos(px.min(rect));
    const ImVec2 size(px.len(rect.width()), px.len(rect.height()));
    // The page under the area is already white; a second white fill would
    // only cost a software rasteriser time.
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    // The transparent background matters only while the child begins, so the colour is popped
    // before `body` runs and does not leak into what it draws. The end call runs even when nothing
    // is open, as ImGui demands for its child windows; only the body is skipped.
    const bool open = begin_scroll_area(id, size, flags);
    ImGui::PopStyleColor();
    if (open) body();
    end_scroll_area();
}

// A wrap position of 0 breaks lines at the right edge of the area, so a long operation grows
// downwards instead of being cut off.
void draw_pending_list(const std::vector<QueuedOperation>& queue) {
    push_font(ui_font(11.5f));
    ImGui::PushTextWrapPos(0.0f);
    for (std::size_t i = 0; i < queue.size(); ++i) ImGui::TextUnformatted(pending_line(i, queue[i]).c_str());
    ImGui::PopTextWrapPos();
    pop_font();
}

// `at` is the middle of the button's left edge and the offsets are logical points multiplied by
// `s`. Both pictograms span x 18 to 28, which leaves 5 points before the text that
// draw_pending_buttons starts at 33.
void paint_pending_pictogram(ImDrawList* draw, bool is_undo, ImVec2 at, float s, ImU32 ink) {
    const auto p = [&](float dx, float dy) { return ImVec2(at.x + dx * s, at.y + dy * s); };
    if (!is_undo) {
        const ImVec2 check[3] = {p(18, 0), p(21.5f, 3.5f), p(28, -4)};
        draw->AddPolyline(check, 3, ink, ImDrawFlags_None, 1.4f * s);
    } else {
        const ImVec2 head[3] = {p(22, -4), p(18, 0), p(22, 4)};
        const ImVec2 stem[3] = {p(18, 0), p(26, 0), p(28, 4)};
        draw->AddPolyline(head, 3, ink, ImDrawFlags_None, 1.4f * s);
        draw->AddPolyline(stem, 3, ink, ImDrawFlags_None, 1.4f * s);
    }
}

void draw_pending_buttons(AppState& state, const PixelMap& px, const PartitionPageLayout& layout) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float s = px.scale;
    const bool enabled = pending_buttons_enabled(state);
    // A click is only noted in the loop and acted on after it, so both buttons are painted from
    // the same `enabled` value and the ID stack is balanced again when the state changes.
    std::optional<bool> clicked_undo;
    ImGui::PushID("pendingbtn");
    for (const PendingButton& button : pending_buttons) {
        const ViewRect& r = button.is_undo ? layout.undo_button : layout.apply_button;
        ToggleResponse response;
        response.min = px.min(r);
        response.max = px.max(r);
        // With nothing queued the buttons sense nothing at all.
        if (enabled) {
            // Both click areas are named "button"; the pushed 1 or 0 keeps their ImGui ids apart.
            ImGui::PushID(button.is_undo ? 1 : 0);
            response.clicked = click_area("button", response.min, response.max);
            response.hovered = ImGui::IsItemHovered();
            ImGui::PopID();
        }
        // Painted with an empty caption, because the pictogram and text are laid over it by the
        // calls that follow; the draw list shows later shapes on top.
        paint_toggle_button(draw, response, "", false, enabled);
        const ImU32 ink = colour(enabled ? palette::text : palette::disabled_text);
        const ImVec2 left_middle(response.min.x, (response.min.y + response.max.y) * 0.5f);
        paint_pending_pictogram(draw, button.is_undo, left_middle, s, ink);
        draw_text(draw, ui_font(12.0f), ImVec2(left_middle.x + 33 * s, left_middle.y), TextAnchor::Left,
                  enabled ? palette::text : palette::disabled_text, button.text);
        if (response.clicked) clicked_undo = button.is_undo;
    }
    ImGui::PopID();
    if (clicked_undo) apply_pending_button(state, *clicked_undo);
}

void draw_refresh_button(AppState& state, const PixelMap& px, const ViewRect& r) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float s = px.scale;
    // IsItemHovered speaks of the last submitted item, so it has to follow this call before any
    // other item is added.
    const bool clicked = click_area("refresh", px.min(r), px.max(r));
    if (ImGui::IsItemHovered()) {
        draw->AddRectFilled(px.min(r), px.max(r), colour(palette::hover_fill));
        ImGui::BeginTooltip();
        ImGui::TextUnformatted("Atualizar discos");
        ImGui::EndTooltip();
    }
    const ImU32 ink = colour(palette::accent_blue);
    const ImVec2 centre = px.at(r.centre_x(), r.centre_y());
    // The second arrow is the first one turned by half a circle: a negative `dir` flips both axes
    // around the centre. At scale 1 the first corner of the head lies at (+2.8, −3.2) from the
    // tip, and at (−2.8, +3.2) for the other arrow.
    for (const float dir : {1.0f, -1.0f}) {
        const std::vector<ImVec2> arc = arc_points_scaled(centre, dir * s, 0, 12);
        draw->AddPolyline(arc.data(), int(arc.size()), ink, ImDrawFlags_None, 2.0f * s);
        const ImVec2 tip = arc.back();
        const float k = dir * s;
        draw->AddTriangleFilled(ImVec2(tip.x + 2.8f * k, tip.y - 3.2f * k), ImVec2(tip.x + 2.2f * k, tip.y + 3.0f * k),
                                ImVec2(tip.x - 3.4f * k, tip.y + 0.8f * k), ink);
    }
    if (clicked) ask_refresh(state);
}

}  // namespace

// Draws and reacts in a single pass, so a change made by an early part is already seen by the
// parts after it. The layout is the exception: it is computed once from the disk count at the
// start and holds for the whole frame.
void draw_partition_page(AppState& state, const PixelMap& px, float width, float height) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const PartitionPageLayout layout = partition_page_layout(width, height, state.planned.size());

    const std::vector<ActionGroup> groups = build_action_groups(state);
    // Filled by the body through its reference capture and left empty when the area does not open.
    // The dialog is requested only after the child has ended, outside its window.
    std::optional<ActionId> chosen;
    scroll_area("##action-panel", px, layout.action_panel, ImGuiWindowFlags_None,
                [&] { chosen = draw_action_panel(groups, state.collapsed_groups); });
    if (chosen) open_action_dialog(state, *chosen);

    draw_text(draw, bold_font(12.0f), px.at(pending_title_x, layout.pending_title_y), TextAnchor::Left, palette::text,
              pending_title(state.queue.size()));
    if (!state.queue.empty())
        scroll_area("##pending-list", px, layout.pending_list, ImGuiWindowFlags_None,
                    [&] { draw_pending_list(state.queue); });

    draw_pending_buttons(state, px, layout);

    draw->AddRectFilled(px.min(layout.vertical_separator), px.max(layout.vertical_separator), colour(palette::light_band));
    if (!layout.horizontal_separator.empty())
        draw->AddRectFilled(px.min(layout.horizontal_separator), px.max(layout.horizontal_separator),
                            colour(palette::light_band));

    draw_refresh_button(state, px, layout.refresh_button);

    // Each view gets its own copy, taken just before it draws: an action
    // started from the table may already have changed `planned`.
    const std::vector<Disk> table_disks = state.planned;
    // The available width comes in pixels, the table's width is worked out in points, and the
    // result goes back to pixels. At scale 1.5, 1200 pixels are 800 points; a content width of
    // 1055 points would be drawn 1582.5 pixels wide and reached by scrolling sideways.
    scroll_area("##disk-table", px, layout.disk_table, ImGuiWindowFlags_HorizontalScrollbar, [&] {
        const float content = disk_table_content_width(ImGui::GetContentRegionAvail().x / px.scale);
        draw_disk_table(content * px.scale, table_disks, state);
    });
    // Copied afresh instead of reusing `table_disks`, so that a change made from the table shows
    // in the map in the same frame.
    const std::vector<Disk> map_disks = state.planned;
    scroll_area("##disk-map", px, layout.disk_map, ImGuiWindowFlags_None, [&] { draw_disk_map(map_disks, state); });
}

}  // namespace halvorine
