// The disk map: one card per planned disk with a row of blocks whose widths
// follow the entries' sizes. Cards outside the visible part of the scroll
// area are only spacers.
#include <algorithm>
#include <cmath>

#include "disks/names.h"
#include "main_view/disk_views.h"
#include "main_view/draw_util.h"
#include "main_view/map_model.h"
#include "theme/painting.h"

namespace halvorine {

namespace {

ImVec2 whole(ImVec2 p) { return ImVec2(std::round(p.x), std::round(p.y)); }

// A filled rectangle with a 1-point outline inside it, on whole pixels, as
// plain fills. A disk of a hundred entries or more puts blocks a few pixels
// wide on a card, and a software rasteriser pays for every triangle as well
// as for every pixel painted twice: a narrow rectangle is painted whole in
// the outline colour with its inside over it, a wide one edge by edge.
void framed_rect(ImDrawList* draw, ImVec2 min, ImVec2 max, Rgb fill, Rgb outline, float s) {
    const float t = std::max(1.0f, std::round(s));
    const ImU32 edge = colour(outline);
    const ImVec2 inner_min(min.x + t, min.y + t), inner_max(max.x - t, max.y - t);
    if (inner_max.x <= inner_min.x || inner_max.y <= inner_min.y) {
        draw->AddRectFilled(min, max, edge);
    } else if (max.x - min.x < 48.0f * s) {
        draw->AddRectFilled(min, max, edge);
        draw->AddRectFilled(inner_min, inner_max, colour(fill));
    } else {
        draw->AddRectFilled(min, ImVec2(max.x, inner_min.y), edge);
        draw->AddRectFilled(ImVec2(min.x, inner_max.y), max, edge);
        draw->AddRectFilled(ImVec2(min.x, inner_min.y), ImVec2(inner_min.x, inner_max.y), edge);
        draw->AddRectFilled(ImVec2(inner_max.x, inner_min.y), ImVec2(max.x, inner_max.y), edge);
        draw->AddRectFilled(inner_min, inner_max, colour(fill));
    }
}

void draw_block(ImDrawList* draw, const PixelMap& px, const MapBlock& block, const ViewRect& card, const Disk& disk,
                const Partition& entry, AppState& state) {
    const ImVec2 min = whole(px.min(block.rect));
    const ImVec2 max = whole(px.max(block.rect));
    push_id_u64(entry.id);
    const bool clicked = click_area("block", min, max);
    const bool hovered = ImGui::IsItemHovered();
    const std::string name = block_name_line(entry);
    const std::string size = block_size_line(entry);
    if (hovered) {
        ImGui::BeginTooltip();
        ImGui::TextUnformatted((name + "\n" + size).c_str());
        ImGui::EndTooltip();
    }

    const bool selected = state.selected_disk == disk.number && state.selected_id == entry.id;
    const Rgb fill = selected ? palette::selection_fill : hovered ? palette::hover_fill : palette::white;
    framed_rect(draw, min, max, fill, selected ? palette::selected_outline : Rgb{156, 180, 204}, px.scale);

    // Narrow blocks have no room for the track or the texts; nothing is
    // submitted for them.
    const float track = std::max(block.width - 16.0f, 0.0f);
    const float x = block.start + 7.0f;
    if (track > 0.0f) {
        draw->AddRectFilled(px.at(x, card.y0 + 10), px.at(x + track, card.y0 + 21), colour(palette::free_area_grey));
        const float used = used_fraction(entry);
        if (used > 0.0f)
            draw->AddRectFilled(px.at(x, card.y0 + 10), px.at(x + used * track, card.y0 + 21),
                                colour(palette::used_space_blue));
    }

    const ImVec2 c0 = px.at(block.start + 3, card.y0 + 5), c1 = px.at(block.start + block.width - 4, card.y0 + 61);
    if (c1.x > c0.x) {
        const ImVec4 clip(c0.x, c0.y, c1.x, c1.y);
        const FontChoice font = ui_font(11.5f);
        draw_text(draw, font, px.at(block.start + 4, card.y0 + 34), TextAnchor::Left, palette::text, name, &clip);
        draw_text(draw, font, px.at(block.start + 4, card.y0 + 50), TextAnchor::Left, palette::text, size, &clip);
    }

    if (clicked) {
        state.selected_disk = disk.number;
        state.selected_id = entry.id;
    }
    handle_row_interaction(state, {disk.number, entry.id});
    ImGui::PopID();
}

void draw_card(ImDrawList* draw, ImVec2 min, float width_px, const Disk& disk, AppState& state) {
    const float s = ui_scale();
    const PixelMap px{min, s};
    const ViewRect card{0, 0, width_px / s, map_card_height};
    const ImVec2 card_min = whole(px.min(card)), card_max = whole(px.max(card));

    const bool disk_selected = state.selected_disk == disk.number;
    const bool selected_alone = disk_selected && !state.selected_id;
    framed_rect(draw, card_min, card_max, selected_alone ? palette::selection_fill : palette::white,
                disk_selected ? palette::selected_outline : palette::grid_grey, s);

    paint_disk_pictogram(draw, px.at(20, card.centre_y() + 5), 33.0f, false);
    const CardTexts texts = card_texts(disk);
    draw_text(draw, bold_font(12.0f), px.at(43, 17), TextAnchor::Left, palette::text, texts.name);
    draw_text(draw, ui_font(11.5f), px.at(43, 34), TextAnchor::Left, palette::text, texts.style);
    draw_text(draw, ui_font(11.5f), px.at(43, 50), TextAnchor::Left, palette::text, texts.size);

    ImGui::PushID("box");
    ImGui::PushID(static_cast<int>(disk.number));
    const std::vector<MapBlock> blocks = map_blocks(disk, card);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        draw_block(draw, px, blocks[i], card, disk, disk.partitions[i], state);
    ImGui::PopID();
    ImGui::PopID();

    // The card lies under its blocks and must lose to them; in ImGui the first
    // item under the pointer wins, so the card is submitted after them. The
    // arrow keys find it only left of the blocks, so that they go from block
    // to block.
    ImGui::PushID("card");
    ImGui::PushID(static_cast<int>(disk.number));
    const ImVec2 max(min.x + width_px, min.y + map_card_height * s);
    const bool clicked =
        click_area("card", min, max, min, ImVec2(std::min(max.x, min.x + map_block_area_left * s), max.y));
    mark_keyboard_focus();
    if (clicked) {
        state.selected_disk = disk.number;
        state.selected_id.reset();
    }
    handle_row_interaction(state, {disk.number, std::nullopt});
    ImGui::PopID();
    ImGui::PopID();
}

}  // namespace

void draw_disk_map(const std::vector<Disk>& disks, AppState& state) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float s = ui_scale();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, map_card_spacing * s));
    for (const Disk& disk : disks) {
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
        const ImVec2 size(width, map_card_height * s);
        if (!ImGui::IsRectVisible(min, ImVec2(min.x + size.x, min.y + size.y))) {
            ImGui::Dummy(size);
            continue;
        }
        draw_card(draw, min, width, disk, state);
    }
    ImGui::PopStyleVar();
}

}  // namespace halvorine
