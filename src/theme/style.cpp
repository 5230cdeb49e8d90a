#include <algorithm>

#include "theme/painting.h"
#include "theme/theme.h"

namespace halvorine {

namespace {

// ImGui has no minimum widget height: a frame is its font's height plus twice
// the vertical padding. Padding the body text style out to 24 points gives
// buttons and boxes that height, and never less than 3 points of padding.
constexpr float min_widget_height = 24.0f;
constexpr float button_padding_y = 3.0f;

}  // namespace

void apply_style(ImGuiStyle& style) {
    // The light theme always, whatever the system's dark-mode setting says.
    ImGui::StyleColorsLight(&style);

    style.ItemSpacing = ImVec2(8.0f, 6.0f);
    const float body = text_style_size(TextStyle::Body);
    style.FramePadding = ImVec2(10.0f, std::max(button_padding_y, (min_widget_height - body) * 0.5f));
    style.FrameRounding = 2.0f;
    style.GrabRounding = 2.0f;
    style.FrameBorderSize = 1.0f;

    // The strip beside the content holds the margin and the bar; the bars of
    // scroll areas are painted by the program (begin_scroll_area), so this
    // strip is also what their content gives up.
    style.ScrollbarSize = scroll_bar_width + scroll_bar_margin;
    style.GrabMinSize = 12.0f;

    ImVec4* colours = style.Colors;
    colours[ImGuiCol_Text] = im_vec4(palette::text);
    colours[ImGuiCol_WindowBg] = im_vec4(palette::white);
    colours[ImGuiCol_ChildBg] = im_vec4(palette::white);
    // Check boxes, radio circles and combo boxes at rest; text fields are
    // white (text_field pushes their colour).
    colours[ImGuiCol_FrameBg] = im_vec4(palette::widget_fill);
    colours[ImGuiCol_Border] = im_vec4(palette::widget_stroke);
    colours[ImGuiCol_Button] = im_vec4(palette::button_fill);
    colours[ImGuiCol_ButtonHovered] = im_vec4(palette::hover_fill);
    colours[ImGuiCol_TextSelectedBg] = im_vec4(palette::selection_fill);

    // ImGui's own bars remain only in popups, which are hovered while in use:
    // an invisible track and the handle of a hovered area.
    colours[ImGuiCol_ScrollbarBg] = im_vec4(palette::widget_fill, 0.0f);
    colours[ImGuiCol_ScrollbarGrab] = im_vec4(palette::scroll_handle, 0.6f);
    colours[ImGuiCol_ScrollbarGrabHovered] = im_vec4(palette::scroll_handle_active);
    colours[ImGuiCol_ScrollbarGrabActive] = im_vec4(palette::scroll_handle_active);
}

}  // namespace halvorine
