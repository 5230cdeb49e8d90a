#include <algorithm>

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

    // ImGui insets the grab by up to 3 points on each side of the bar's strip,
    // so a 12-point strip gives the 6-point-wide handle.
    style.ScrollbarSize = 12.0f;
    style.GrabMinSize = 12.0f;

    ImVec4* colours = style.Colors;
    colours[ImGuiCol_Text] = im_vec4(palette::text);
    colours[ImGuiCol_WindowBg] = im_vec4(palette::white);
    colours[ImGuiCol_ChildBg] = im_vec4(palette::white);
    // Text edits, check boxes and combo boxes share one frame colour in
    // ImGui; text edits must be white, which the light theme already is.
    colours[ImGuiCol_FrameBg] = im_vec4(palette::white);
    colours[ImGuiCol_Border] = im_vec4(palette::widget_stroke);
    colours[ImGuiCol_Button] = im_vec4(palette::button_fill);
    colours[ImGuiCol_ButtonHovered] = im_vec4(palette::hover_fill);
    colours[ImGuiCol_TextSelectedBg] = im_vec4(palette::selection_fill);

    // Scroll bars in background colours rather than the text colour: an
    // invisible track, a pale handle at rest and the theme's grey when
    // hovered or dragged. (ImGui cannot fade the bar in when only the
    // scrolled area is hovered.)
    colours[ImGuiCol_ScrollbarBg] = im_vec4(palette::widget_fill, 0.0f);
    colours[ImGuiCol_ScrollbarGrab] = ImVec4(0.69f, 0.69f, 0.69f, 0.6f);
    colours[ImGuiCol_ScrollbarGrabHovered] = ImVec4(0.49f, 0.49f, 0.49f, 1.0f);
    colours[ImGuiCol_ScrollbarGrabActive] = ImVec4(0.49f, 0.49f, 0.49f, 1.0f);
}

}  // namespace halvorine
