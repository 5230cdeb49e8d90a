// The data-recovery tab's content: a card per partition of the current disks
// and a scan button that stays disabled. Nothing is read from any device.
#include <imgui.h>

#include <cfloat>
#include <cmath>

#include "theme/painting.h"
#include "theme/palette.h"
#include "theme/theme.h"
#include "tools/data_recovery_model.h"
#include "tools/tool_pages.h"

namespace halvorine {

namespace {

constexpr float card_width = 210.0f;
constexpr float card_height = 62.0f;

void draw_card(const RecoveryCard& card) {
    const float s = ui_scale();
    ImGui::Dummy(ImVec2(card_width * s, card_height * s));
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // AddRect lays its 1-pixel path half a pixel inside the edges.
    draw->AddRect(min, max, im_col(palette::grid_grey), 0.0f, ImDrawFlags_None, s);
    paint_disk_pictogram(draw, ImVec2(min.x + 26.0f * s, (min.y + max.y) * 0.5f), 34.0f, false);
    text_left_centre(draw, bold_font(12.0f), ImVec2(min.x + 52.0f * s, min.y + 20.0f * s), palette::text,
                     card.title);
    text_left_centre(draw, ui_font(11.0f), ImVec2(min.x + 52.0f * s, min.y + 42.0f * s), palette::secondary_text,
                     card.detail);
}

// The cards of one disk in rows that wrap to a new line when the next card
// would pass the right edge.
void draw_recovery_areas(const std::vector<Partition>& partitions) {
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    const std::vector<RecoveryCard> cards = recovery_cards(partitions);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (i > 0) {
            ImGui::SameLine();
            if (ImGui::GetCursorScreenPos().x + card_width * ui_scale() > right) ImGui::NewLine();
        }
        draw_card(cards[i]);
    }
}

void draw_recovery_disks(const std::vector<Disk>& disks) {
    for (const Disk& disk : disks) {
        const std::string heading = recovery_disk_heading(disk);
        push_font(bold_font(12.0f));
        ImGui::TextUnformatted(heading.data(), heading.data() + heading.size());
        pop_font();
        draw_recovery_areas(disk.partitions);
        ImGui::Dummy(ImVec2(0.0f, 10.0f * ui_scale()));
    }
    // Scanning is not available yet: the button shows so, and a click on it
    // does nothing.
    (void)toggle_button("Escanear", false, false);
}

}  // namespace

void draw_recovery_disk_list(AppState& state) { draw_recovery_disks(state.disks); }

}  // namespace halvorine
