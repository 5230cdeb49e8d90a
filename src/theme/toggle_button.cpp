/*
 * Sizes, colours and paints a button whose selected state is held by the caller. toggle_button
 * lets ImGui reserve the area and detect the click, then passes the resulting rectangle and hover
 * flag to paint_toggle_button, which picks its colours through toggle_look. A click is only
 * reported; changing the selection is left to the caller.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "theme/painting.h"
#include "theme/theme.h"

namespace halvorine {

namespace {

// Counts the bytes that are not continuation bytes (10xxxxxx), so "ação" gives 4 from its 6 bytes.
std::size_t utf8_length(std::string_view text) {
    return std::size_t(std::count_if(text.begin(), text.end(),
                                     [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

}  // namespace

// In logical points, before scaling: 10 characters give 7.2 × 10 + 28 = 100, while 5 give 64 and
// are raised to 90.
float toggle_button_width(std::string_view text) {
    return std::max(7.2f * float(utf8_length(text)) + 28.0f, 90.0f);
}

// The order of the tests matters: disabled wins over selected, and selected over plain hover.
ToggleLook toggle_look(bool selected, bool enabled, bool hovered) {
    if (!enabled) return {{230, 230, 230}, {196, 196, 196}, palette::disabled_text, false};
    if (selected)
        return {hovered ? palette::hover_blue : palette::accent_blue, palette::accent_blue, palette::white,
                hovered};
    if (hovered) return {palette::hover_fill, palette::selected_outline, palette::text, true};
    return {palette::button_fill, {173, 173, 173}, palette::text, false};
}

ToggleResponse toggle_button(std::string_view text, bool selected, bool enabled) {
    const float scale = ui_scale();
    const std::string id(text);  // ImGui wants a terminated id
    ToggleResponse response;
    // An empty id would clash with the window's own, hence the fallback; buttons sharing a text
    // need separate ID scopes.
    response.clicked = ImGui::InvisibleButton(
        id.empty() ? "##toggle" : id.c_str(),
        ImVec2(toggle_button_width(text) * scale, toggle_button_height * scale));
    response.hovered = ImGui::IsItemHovered();
    response.min = ImGui::GetItemRectMin();
    response.max = ImGui::GetItemRectMax();
    paint_toggle_button(ImGui::GetWindowDrawList(), response, text, selected, enabled);
    return response;
}

void paint_toggle_button(ImDrawList* draw, const ToggleResponse& response, std::string_view text,
                         bool selected, bool enabled) {
    const ToggleLook look = toggle_look(selected, enabled, response.hovered);
    draw->AddRectFilled(response.min, response.max, im_col(look.fill));
    // AddRect lays its 1-pixel path half a pixel inside the edges, which puts
    // the whole outline inside the rectangle.
    draw->AddRect(response.min, response.max, im_col(look.outline), 0.0f, ImDrawFlags_None, ui_scale());

    const FontChoice choice = font_choice(FontFamily::Proportional, interface_size(12.0f));
    // Font and size fall back together, so the measured extent matches what is drawn.
    ImFont* font = choice.font ? choice.font : ImGui::GetFont();
    const float size = choice.font ? choice.size : ImGui::GetFontSize();
    const char* begin = text.data();
    const char* end = begin + text.size();
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end);
    // Whole pixels keep the glyphs sharp.
    const ImVec2 at(std::floor((response.min.x + response.max.x - extent.x) * 0.5f + 0.5f),
                    std::floor((response.min.y + response.max.y - extent.y) * 0.5f + 0.5f));
    draw->AddText(font, size, at, im_col(look.text), begin, end);

    if (look.hand_cursor) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
}

}  // namespace halvorine
