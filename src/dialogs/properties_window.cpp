// The properties window: a heading, for a partition with known usage a pie
// of used and free space, and a two-column table of keys and values.
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "dialogs/bodies.h"
#include "dialogs/chrome.h"
#include "dialogs/properties_model.h"
#include "theme/painting.h"
#include "theme/palette.h"
#include "theme/theme.h"

namespace halvorine {

namespace {

constexpr float pie_radius = 44.0f;

void draw_properties_grid(const std::vector<PropertyRow>& rows, float value_offset) {
    for (const PropertyRow& row : rows) {
        const ImVec2 start = ImGui::GetCursorScreenPos();
        ImGui::PushStyleColor(ImGuiCol_Text, im_vec4(palette::secondary_text));
        ImGui::TextUnformatted(row.key.data(), row.key.data() + row.key.size());
        ImGui::PopStyleColor();
        ImGui::SameLine();
        ImGui::SetCursorScreenPos(ImVec2(start.x + value_offset, start.y));
        ImGui::TextUnformatted(row.value.data(), row.value.data() + row.value.size());
    }
}

// The key column is as wide as its widest key and at least 150 points; the
// values start 24 points to its right, rows are 7 points apart.
void properties_grid(const std::vector<PropertyRow>& rows) {
    const float s = ui_scale();
    float key_width = 150.0f * s;
    for (const PropertyRow& row : rows)
        key_width = std::max(key_width, ImGui::CalcTextSize(row.key.data(), row.key.data() + row.key.size()).x);
    ImGui::PushID("properties-grid");
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 7.0f * s));
    ImGui::BeginGroup();
    draw_properties_grid(rows, key_width + 24.0f * s);
    ImGui::EndGroup();
    ImGui::PopStyleVar();
    ImGui::PopID();
}

void legend_row(ImDrawList* draw, ImVec2 at, Rgb colour, const std::string& text) {
    const float s = ui_scale();
    draw->AddRectFilled(ImVec2(at.x, at.y - 6 * s), ImVec2(at.x + 12 * s, at.y + 6 * s), im_col(colour));
    text_left_centre(draw, ui_font(12.0f), ImVec2(at.x + 20 * s, at.y), palette::text, text);
}

void paint_usage_pie(float content_width, const UsageShare& share) {
    const float s = ui_scale();
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(content_width, 96.0f * s));
    const float middle = min.y + 48.0f * s;
    const ImVec2 centre(min.x + 60.0f * s, middle);
    const float r = pie_radius * s;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddCircleFilled(centre, r, im_col(palette::free_area_grey), 64);
    const ImU32 used = im_col(palette::used_space_blue);
    auto corner = [&](std::uint32_t k) {
        const double a = pie_corner_angle(share, k);
        return ImVec2(centre.x + r * float(std::cos(a)), centre.y + r * float(std::sin(a)));
    };
    // Anti-aliased fringes of neighbouring triangles would leave light seams
    // between the slices; the pie's rim lies on the grey disc, whose own edge
    // is smoothed.
    const ImDrawListFlags flags = draw->Flags;
    draw->Flags &= ~ImDrawListFlags_AntiAliasedFill;
    for (std::uint32_t i = 0; i < share.slices; ++i) draw->AddTriangleFilled(centre, corner(i), corner(i + 1), used);
    draw->Flags = flags;

    legend_row(draw, ImVec2(min.x + 140.0f * s, middle - 12.0f * s), palette::used_space_blue, used_legend(share));
    legend_row(draw, ImVec2(min.x + 140.0f * s, middle + 12.0f * s), palette::free_area_grey, free_legend(share));
}

}  // namespace

void draw_properties_dialog(float width, const PropertiesInputs& inputs, DialogOutcome& outcome) {
    const float content = body_width(width);
    const PropertiesView view = properties_view(inputs);
    heading_label(view.heading);
    if (view.pie) paint_usage_pie(content * ui_scale(), *view.pie);
    properties_grid(view.rows);
    DialogOutcome click = properties_click(dialog_buttons(content, view.buttons));
    if (!click.is_nothing()) outcome = std::move(click);
}

}  // namespace halvorine
