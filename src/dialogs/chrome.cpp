#include "dialogs/chrome.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "theme/painting.h"
#include "theme/palette.h"
#include "theme/theme.h"

namespace halvorine {

namespace {

// What begin_dialog_frame opened, for end_dialog_frame to close. Dialogs are
// never nested, so one record is enough.
struct OpenFrame {
    ImVec2 row_min;
    float width_px = 0.0f;
    float work_right = 0.0f;  // the window's, given back at the end
};
OpenFrame open_frame;

ImFont* font_or_current(const FontChoice& choice) { return choice.font ? choice.font : ImGui::GetFont(); }
float size_or_current(const FontChoice& choice) { return choice.font ? choice.size : ImGui::GetFontSize(); }

void styled_label(std::string_view text, const FontChoice& font, Rgb colour) {
    push_font(font);
    ImGui::PushStyleColor(ImGuiCol_Text, im_vec4(colour));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    pop_font();
}

}  // namespace

bool begin_dialog_frame(float width, std::string_view title) {
    const float s = ui_scale();
    const float w = width * s;
    const float row_h = title_row_height * s;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0.0f));

    const ImVec2 row_min = ImGui::GetCursorScreenPos();
    const ImVec2 row_max(row_min.x + w, row_min.y + row_h);
    const float centre_y = (row_min.y + row_max.y) * 0.5f;
    draw->AddRectFilled(row_min, row_max, im_col(palette::title_bar_blue));
    paint_logo(draw, ImVec2(row_min.x + 8 * s, row_min.y + 8 * s), ImVec2(row_min.x + 26 * s, row_min.y + 26 * s));

    const FontChoice title_font = ui_font(12.0f);
    ImFont* font = font_or_current(title_font);
    const float font_size = size_or_current(title_font);
    const char* title_end = title.data() + title.size();
    const ImVec2 extent = font->CalcTextSizeA(font_size, FLT_MAX, 0.0f, title.data(), title_end);
    draw->AddText(font, font_size, ImVec2(row_min.x + 34 * s, std::floor(centre_y - extent.y * 0.5f + 0.5f)),
                  im_col(palette::white), title.data(), title_end);
    // The row only takes its place in the layout: it has no id, so it takes no
    // clicks away from the close button drawn over it.
    ImGui::Dummy(ImVec2(w, row_h));

    const ImVec2 centre(row_max.x - 18 * s, centre_y);
    ImGui::SetCursorScreenPos(ImVec2(centre.x - 14 * s, centre.y - 14 * s));
    const bool close_clicked = ImGui::InvisibleButton("##dialog-close", ImVec2(28 * s, 28 * s));
    if (ImGui::IsItemHovered())
        draw->AddRectFilled(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), IM_COL32(255, 255, 255, 35));
    const float arm = 5 * s;
    const ImU32 white = im_col(palette::white);
    draw->AddLine(ImVec2(centre.x - arm, centre.y - arm), ImVec2(centre.x + arm, centre.y + arm), white, 1.4f * s);
    draw->AddLine(ImVec2(centre.x - arm, centre.y + arm), ImVec2(centre.x + arm, centre.y - arm), white, 1.4f * s);
    ImGui::PopStyleVar();

    // Widgets that span the width (a collapsing section's header) end at the
    // window's work area: it ends at the body's right margin until the frame
    // is closed.
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float body_right = row_min.x + w - body_margin_x * s;
    open_frame = OpenFrame{row_min, w, window->WorkRect.Max.x};
    window->WorkRect.Max.x = body_right;
    ImGui::SetCursorScreenPos(ImVec2(row_min.x + body_margin_x * s, row_max.y + body_margin_y * s));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 8.0f * s));
    ImGui::BeginGroup();
    // Wrap positions are window-local; the window has no padding, so the
    // body's right edge sits at the window's width minus the right margin.
    ImGui::PushTextWrapPos(body_right - window->Pos.x);
    return close_clicked;
}

void end_dialog_frame() {
    const float s = ui_scale();
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    ImGui::PopStyleVar();
    ImGui::GetCurrentWindow()->WorkRect.Max.x = open_frame.work_right;
    const float body_bottom = ImGui::GetItemRectMax().y;
    ImGui::SetCursorScreenPos(ImVec2(open_frame.row_min.x, body_bottom));
    ImGui::Dummy(ImVec2(open_frame.width_px, body_margin_y * s));
}

std::optional<std::size_t> dialog_buttons(float content_width, const std::vector<ButtonEntry>& entries) {
    const float s = ui_scale();
    const float w = content_width * s;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    // 8 points of space, then the separator line in the middle of its own
    // 6-point band, as the spacing of the other widgets has it.
    const float line_y = std::floor(start.y + 8 * s + 3 * s) + 0.5f;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(start.x, line_y), ImVec2(start.x + w, line_y),
                                        ImGui::GetColorU32(ImGuiCol_Separator), s);
    ImGui::Dummy(ImVec2(w, 14 * s));

    const ImVec2 row = ImGui::GetCursorScreenPos();
    const float row_h = 30 * s;
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    float right = row.x + w;
    std::optional<std::size_t> clicked;
    for (std::size_t i = entries.size(); i-- > 0;) {
        const ButtonEntry& entry = entries[i];
        const float bw = toggle_button_width(entry.text) * s;
        right -= bw;
        ImGui::SetCursorScreenPos(ImVec2(right, row.y + (row_h - toggle_button_height * s) * 0.5f));
        ImGui::PushID(static_cast<int>(i));
        if (toggle_button(entry.text, entry.highlighted, entry.enabled).clicked) clicked = i;
        ImGui::PopID();
        right -= gap;
    }
    ImGui::SetCursorScreenPos(row);
    ImGui::Dummy(ImVec2(w, row_h));
    return accepted_click(entries, clicked);
}

std::optional<bool> ok_cancel_buttons(float content_width, bool ok_enabled) {
    return ok_cancel_choice(dialog_buttons(content_width, ok_cancel_entries(ok_enabled)));
}

void plain_label(std::string_view text) {
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

void hint_label(std::string_view text) { styled_label(text, ui_font(11.5f), palette::secondary_text); }
void warning_label(std::string_view text) { styled_label(text, ui_font(11.5f), palette::warning_amber); }
void heading_label(std::string_view text) { styled_label(text, bold_font(16.0f), palette::accent_blue); }

}  // namespace halvorine
