#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "theme/painting.h"
#include "theme/palette.h"
#include "theme/theme.h"

namespace halvorine {

void spinner() {
    constexpr float pi = 3.14159265358979f;
    const float size = ImGui::GetFrameHeight();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(size, size));
    const float s = ui_scale();
    const float radius = size * 0.5f - 2.0f * s;
    const ImVec2 centre(at.x + size * 0.5f, at.y + size * 0.5f);
    const float turn = static_cast<float>(std::fmod(ImGui::GetTime(), 1.0)) * 2.0f * pi;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PathArcTo(centre, radius, turn, turn + 1.5f * pi, 24);
    draw->PathStroke(im_col(palette::accent_blue), 0, 2.5f * s);
}

void text_left_centre(ImDrawList* draw, const FontChoice& choice, ImVec2 at, Rgb colour, std::string_view text) {
    ImFont* font = choice.font ? choice.font : ImGui::GetFont();
    const float size = choice.font ? choice.size : ImGui::GetFontSize();
    const char* begin = text.data();
    const char* end = begin + text.size();
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end);
    draw->AddText(font, size, ImVec2(at.x, std::floor(at.y - extent.y * 0.5f + 0.5f)), im_col(colour), begin, end);
}

namespace {

enum class FrameShape { Item, Square, Circle };

// The hovered widget's frame: a 1-point stroke in the selected outline over
// the border ImGui drew in its single border colour.
void stroke_hovered(FrameShape shape) {
    if (!ImGui::IsItemHovered()) return;
    const float s = ui_scale();
    const ImVec2 min = ImGui::GetItemRectMin();
    ImVec2 max = ImGui::GetItemRectMax();
    const ImU32 colour = im_col(palette::selected_outline);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float side = ImGui::GetFrameHeight();
    switch (shape) {
        case FrameShape::Item:
            break;
        case FrameShape::Square:
            max = ImVec2(min.x + side, min.y + side);
            break;
        case FrameShape::Circle: {
            // Where ImGui's RadioButton puts its circle.
            const ImVec2 centre(std::round(min.x + side * 0.5f), std::round(min.y + side * 0.5f));
            draw->AddCircle(centre, (side - 1.0f) * 0.5f, colour, 0, 1.0f * s);
            return;
        }
    }
    draw->AddRect(min, max, colour, ImGui::GetStyle().FrameRounding, 0, 1.0f * s);
}

// ImGui fills selected text but draws no stroke around it; single-line fields
// only, measured the way ImGui lays the text out (advances, no kerning).
void stroke_text_selection() {
    const ImGuiInputTextState* state = ImGui::GetInputTextState(ImGui::GetItemID());
    if (!state || !state->HasSelection()) return;
    ImFont* font = ImGui::GetFont();
    const float scale = ImGui::GetFontSize() / font->FontSize;
    const auto width_to = [&](int end) {
        float w = 0.0f;
        for (int i = 0; i < end && i < state->CurLenW; ++i) w += font->GetCharAdvance(state->TextW[i]) * scale;
        return w;
    };
    const int first = std::min(state->GetSelectionStart(), state->GetSelectionEnd());
    const int last = std::max(state->GetSelectionStart(), state->GetSelectionEnd());
    const ImVec2 frame_min = ImGui::GetItemRectMin();
    const ImVec2 frame_max = ImGui::GetItemRectMax();
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const float text_x = frame_min.x + padding.x - state->ScrollX;
    const float text_y = frame_min.y + padding.y;
    // ImGui's selection fill of a single-line field: 1 point above the
    // line to 2 below.
    ImVec2 min(text_x + width_to(first), text_y - 1.0f);
    ImVec2 max(text_x + width_to(last), text_y + ImGui::GetFontSize() + 2.0f);
    min = ImVec2(std::max(min.x, frame_min.x), std::max(min.y, frame_min.y));
    max = ImVec2(std::min(max.x, frame_max.x), std::min(max.y, frame_max.y));
    if (max.x <= min.x) return;
    ImGui::GetWindowDrawList()->AddRect(min, max, im_col(palette::accent_blue), 0.0f, 0, 1.0f * ui_scale());
}

}  // namespace

bool radio_button(const char* label, bool active) {
    const bool clicked = ImGui::RadioButton(label, active);
    stroke_hovered(FrameShape::Circle);
    return clicked;
}

bool check_box(const char* label, bool* value) {
    const bool changed = ImGui::Checkbox(label, value);
    stroke_hovered(FrameShape::Square);
    return changed;
}

namespace {

// ImGui draws its own bars only in drop-down lists and menus. It insets the
// handle by 3 points on each side of a strip as wide as the style's bar size
// plus the popup's border, and works the bar out as the popup's window
// begins: sized for the handle to be as wide as the program's own bars.
void push_popup_bar_size() {
    const float strip = scroll_bar_width * ui_scale() + 2.0f * 3.0f - ImGui::GetStyle().PopupBorderSize;
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, strip);
}

}  // namespace

bool begin_popup(const char* id) {
    push_popup_bar_size();
    const bool open = ImGui::BeginPopup(id);
    ImGui::PopStyleVar();
    return open;
}

bool begin_combo(const char* label, const char* preview) {
    push_popup_bar_size();
    const bool open = ImGui::BeginCombo(label, preview);
    ImGui::PopStyleVar();
    // An open combo box keeps the theme's colours (and its popup is current).
    if (!open) stroke_hovered(FrameShape::Item);
    return open;
}

bool text_field(const char* label, char* buffer, std::size_t capacity, ImGuiInputTextFlags flags,
                ImGuiInputTextCallback callback, void* user_data) {
    // Boxes at rest share ImGui's frame colour; a text field is white.
    ImGui::PushStyleColor(ImGuiCol_FrameBg, im_vec4(palette::white));
    const bool changed = ImGui::InputText(label, buffer, capacity, flags, callback, user_data);
    ImGui::PopStyleColor();
    stroke_text_selection();
    stroke_hovered(FrameShape::Item);
    return changed;
}

bool drag_value(const char* label, double* value, float speed, double min, double max, const char* format) {
    // While a number is typed into it (double click, Ctrl+click, Tab) the box
    // is ImGui's text field, and looks like the program's text fields.
    const bool typing = ImGui::TempInputIsActive(ImGui::GetID(label));
    if (typing) ImGui::PushStyleColor(ImGuiCol_FrameBg, im_vec4(palette::white));
    const bool changed = ImGui::DragScalar(label, ImGuiDataType_Double, value, speed, &min, &max, format);
    if (typing) {
        ImGui::PopStyleColor();
        stroke_text_selection();
    }
    stroke_hovered(FrameShape::Item);
    return changed;
}

void stroke_hovered_item() { stroke_hovered(FrameShape::Item); }

}  // namespace halvorine
