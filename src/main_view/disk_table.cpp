// The disk table: a header, then per planned disk one row and one row per
// entry of its layout. Only rows inside the scroll area's visible part are
// submitted; the rest is one spacer, so a long list costs what the screen shows.
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>

#include "main_view/action_panel.h"
#include "main_view/disk_views.h"
#include "main_view/draw_util.h"
#include "main_view/table_model.h"
#include "theme/painting.h"

namespace halvorine {

namespace {

// A one-pixel grid line on whole pixels, so it stays sharp.
void vertical_grid_line(ImDrawList* draw, float x, float y0, float y1, float s) {
    const float x0 = std::floor(x);
    draw->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + std::max(1.0f, std::round(s)), y1), colour(palette::grid_grey));
}

void horizontal_grid_line(ImDrawList* draw, float x0, float x1, float y, float s) {
    const float y1 = std::round(y);
    draw->AddRectFilled(ImVec2(x0, y1 - std::max(1.0f, std::round(s))), ImVec2(x1, y1), colour(palette::grid_grey));
}

void draw_header(ImDrawList* draw, const PixelMap& px, float width) {
    const FontChoice font = ui_font(12.0f);
    const float middle = table_header_height * 0.5f + 1.0f;
    for (const TableColumn& column : table_columns) {
        draw_text(draw, font, px.at(column.start + column.header_anchor, middle),
                  column.header_centred ? TextAnchor::Centre : TextAnchor::Left, palette::text, column.header);
        vertical_grid_line(draw, px.at(column.end(), 0).x, px.at(0, 0).y, px.at(0, table_header_height).y, px.scale);
    }
    horizontal_grid_line(draw, px.at(0, 0).x, px.at(width, 0).x, px.at(0, table_header_height).y, px.scale);
}

// The seven cells of an entry row whose top is `top`; no interaction.
void draw_partition_row(ImDrawList* draw, const PixelMap& px, float top, const Disk& disk, const Partition& entry) {
    const PartitionRowCells cells = partition_row_cells(disk, entry);
    const FontChoice font = ui_font(12.0f);
    const float bottom = top + partition_row_height;
    const float middle = top + partition_row_height * 0.5f;
    for (int i = 0; i < table_column_count; ++i) {
        const TableColumn& column = table_columns[static_cast<std::size_t>(i)];
        const std::string& text = cells.texts[static_cast<std::size_t>(i)];
        if (i == type_column) {
            const ImVec2 swatch = px.at(column.start + 6, middle - 6);
            const ImVec2 swatch_end(swatch.x + px.len(10), swatch.y + px.len(10));
            draw->AddRectFilled(swatch, swatch_end, colour(cells.swatch));
            draw->AddRect(swatch, swatch_end, IM_COL32(30, 30, 30, 255), 0.0f, ImDrawFlags_None, px.scale);
            draw_text(draw, font, px.at(column.start + 28, middle), TextAnchor::Left, palette::text, text);
            continue;
        }
        const ImVec2 c0 = px.at(column.start, top), c1 = px.at(column.end(), bottom);
        const ImVec4 clip(c0.x, c0.y, c1.x, c1.y);
        const TextAnchor anchor = column.align == CellAlign::Left    ? TextAnchor::Left
                                  : column.align == CellAlign::Right ? TextAnchor::Right
                                                                     : TextAnchor::Centre;
        draw_text(draw, font, px.at(cell_anchor_x(column), middle), anchor, palette::text, text, &clip);
    }
}

void disk_row(ImDrawList* draw, const PixelMap& px, const TableRow& row, float width, const Disk& disk,
              AppState& state) {
    const float s = px.scale;
    const ViewRect r{0, row.top, width, row.top + row.height};
    const bool clicked = click_area("row", px.min(r), px.max(r));
    const bool hovered = ImGui::IsItemHovered();
    const bool selected = state.selected_disk == disk.number && !state.selected_id;
    if (selected || hovered)
        draw->AddRectFilled(px.at(0, r.y0 + 1), px.at(width, r.y1 - 1),
                            colour(selected ? palette::selection_fill : palette::hover_fill));
    const float middle = r.centre_y();
    paint_disk_pictogram(draw, px.at(15, middle + 2), 24.0f, selected);
    const std::string title = disk_row_title(disk);
    const FontChoice bold = bold_font(12.0f);
    const ImVec2 title_at = px.at(34, middle + 1);
    draw_text(draw, bold, title_at, TextAnchor::Left, palette::text, title);
    draw_text(draw, ui_font(11.5f), ImVec2(title_at.x + text_width(bold, title) + 4 * s, title_at.y), TextAnchor::Left,
              palette::text, disk_row_description(disk));
    horizontal_grid_line(draw, px.at(0, 0).x, px.at(width, 0).x, px.at(0, r.y1).y, s);

    if (clicked) {
        state.selected_disk = disk.number;
        state.selected_id.reset();
    }
    handle_row_interaction(state, {disk.number, std::nullopt});
}

void entry_row(ImDrawList* draw, const PixelMap& px, const TableRow& row, float width, const Disk& disk,
               const Partition& entry, AppState& state) {
    const ViewRect r{0, row.top, width, row.top + row.height};
    push_id_u64(entry.id);
    const bool clicked = click_area("row", px.min(r), px.max(r));
    const bool hovered = ImGui::IsItemHovered();
    const bool selected = state.selected_disk == disk.number && state.selected_id == entry.id;
    if (selected || hovered)
        draw->AddRectFilled(px.min(r), px.max(r), colour(selected ? palette::selection_fill : palette::hover_fill));
    draw_partition_row(draw, px, row.top, disk, entry);

    if (clicked) {
        state.selected_disk = disk.number;
        state.selected_id = entry.id;
    }
    if (hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) open_action_dialog(state, ActionId::Properties);
    handle_row_interaction(state, {disk.number, entry.id});
    ImGui::PopID();
}

}  // namespace

void handle_row_interaction(AppState& state, const RowSelection& selection) {
    // ImGui's item queries (hover, secondary click, context menu) do not ask
    // which of two overlapping items took the pointer, and a map card lies
    // under its blocks: only the item that took the hover this frame answers.
    const bool owns_pointer = ImGui::IsItemHovered() && GImGui->HoveredId == ImGui::GetItemID();
    // The menu opens where the secondary button is released, and the row it
    // opens on is selected then, before the menu's body is built: on the
    // press an open menu still keeps the rows from being hovered.
    if (owns_pointer && ImGui::IsMouseReleased(ImGuiMouseButton_Right)) {
        state.selected_disk = selection.disk;
        state.selected_id = selection.id;
        ImGui::OpenPopup("menu");
    }
    std::optional<ActionId> chosen;
    if (begin_popup("menu")) {
        chosen = draw_action_menu(state);
        ImGui::EndPopup();
    }
    if (chosen) open_action_dialog(state, *chosen);
}

void draw_disk_table(float content_width, const std::vector<Disk>& disks, AppState& state) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float s = ui_scale();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const PixelMap px{origin, s};
    const float width = content_width / s;

    if (ImGui::IsRectVisible(px.at(0, 0), px.at(width, table_header_height))) draw_header(draw, px, width);

    const TableRows rows = table_rows(disks);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    for (const TableRow& row : rows.rows) {
        if (!ImGui::IsRectVisible(px.at(0, row.top), px.at(width, row.top + row.height))) continue;
        const Disk& disk = disks[row.disk];
        ImGui::PushID("disk");
        ImGui::PushID(static_cast<int>(disk.number));
        if (row.entry) {
            entry_row(draw, px, row, width, disk, disk.partitions[*row.entry], state);
        } else {
            disk_row(draw, px, row, width, disk, state);
        }
        ImGui::PopID();
        ImGui::PopID();
    }
    // One spacer gives the scroll area the table's full extent.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(content_width, rows.total_height * s));
    ImGui::PopStyleVar();
}

}  // namespace halvorine
