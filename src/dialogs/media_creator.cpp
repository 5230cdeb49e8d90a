// The bootable-media creator: four pages of choices and notices. Nothing here
// writes to a disk, a file or a device.
#include <imgui.h>

#include <cfloat>
#include <cmath>
#include <utility>

#include "dialogs/bodies.h"
#include "dialogs/chrome.h"
#include "dialogs/media_creator_model.h"
#include "theme/painting.h"
#include "theme/palette.h"
#include "theme/theme.h"

namespace halvorine {

namespace {

// In unscaled points; draw_media_creator multiplies it by the interface scale.
constexpr float minimum_body_height = 460.0f;

// The text goes to ImGui as a begin and end range, so a percent sign in it is not read as a
// format. The font and colour pushes must each be popped here, or they would leak into the widgets
// that follow.
void page_heading(const std::string& text) {
    push_font(bold_font(18.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, im_vec4(palette::accent_blue));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    pop_font();
}

// ImGui adds its own item spacing after the dummy, so the visible gap is larger than the points
// given.
void space(float points) { ImGui::Dummy(ImVec2(0.0f, points * ui_scale())); }

// Draws a thick blue ring and four white bars on its diagonals. The offsets are distances divided
// by the square root of 2: 10.6066 is 15 points from the centre and 20.5061 is 29, so each bar
// crosses the whole stroke of the ring.
void paint_lifebuoy(ImDrawList* draw, ImVec2 c) {
    const float s = ui_scale();
    draw->AddCircle(c, 22.0f * s, im_col(palette::accent_blue), 48, 13.0f * s);
    const ImU32 white = im_col(palette::white);
    for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f})
            draw->AddLine(ImVec2(c.x + sx * 10.6066f * s, c.y + sy * 10.6066f * s),
                          ImVec2(c.x + sx * 20.5061f * s, c.y + sy * 20.5061f * s), white, 5.0f * s);
}

// One invisible button takes the click for the whole card, and the picture and texts are painted
// over its rectangle without being items themselves. The hover fill has to come first, because the
// draw list paints in call order and would otherwise cover them.
bool media_card(const MediaKindView& view) {
    const float s = ui_scale();
    const float width = ImGui::GetContentRegionAvail().x;
    const bool clicked = ImGui::InvisibleButton("##media-card", ImVec2(width, 76.0f * s));
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (ImGui::IsItemHovered()) {
        draw->AddRectFilled(min, max, im_col(palette::hover_fill));
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    const float middle = (min.y + max.y) * 0.5f;
    paint_lifebuoy(draw, ImVec2(min.x + 44.0f * s, middle));
    text_left_centre(draw, bold_font(13.0f), ImVec2(min.x + 84.0f * s, middle - 12.0f * s), palette::text,
                     view.card_title);
    text_left_centre(draw, ui_font(12.0f), ImVec2(min.x + 84.0f * s, middle + 14.0f * s), palette::text,
                     view.card_line);
    return clicked;
}

bool media_options_button(const MediaKindView& view) {
    const float s = ui_scale();
    // The empty item indents the button by 40 points; SameLine with zero spacing keeps ImGui from
    // adding a gap of its own.
    ImGui::Dummy(ImVec2(40.0f * s, toggle_button_height * s));
    ImGui::SameLine(0.0f, 0.0f);
    ToggleResponse response;
    response.clicked = ImGui::InvisibleButton("##media-options", ImVec2(90.0f * s, toggle_button_height * s));
    // The hover state and rectangle belong to the last item submitted, so they must be read before
    // any other widget is added.
    response.hovered = ImGui::IsItemHovered();
    response.min = ImGui::GetItemRectMin();
    response.max = ImGui::GetItemRectMax();
    paint_toggle_button(ImGui::GetWindowDrawList(), response, view.options_button, true, true);
    return response.clicked;
}

bool link_button(const std::string& text) {
    const ImVec2 extent = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    // Read before the button is submitted, because that moves the cursor on and the text must be
    // painted where the button starts. The text must not be empty: ImGui asserts on an invisible
    // button of zero width.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::InvisibleButton("##media-link", extent);
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    ImGui::GetWindowDrawList()->AddText(at, im_col(palette::accent_blue), text.data(), text.data() + text.size());
    return clicked;
}

// The clicks only change the dialog's step. The page for this frame is already chosen, so the new
// one appears on the next frame.
void draw_kind_page(MediaCreatorDialog& dialog) {
    const MediaKindView view = media_kind_view();
    page_heading(view.heading);
    space(28.0f);
    if (media_card(view)) apply_media_action(dialog, MediaAction::Card);
    space(270.0f);
    if (media_options_button(view)) apply_media_action(dialog, MediaAction::Options);
    if (link_button(view.link)) apply_media_action(dialog, MediaAction::Link);
}

void draw_info_page(float content_width, MediaCreatorDialog& dialog, MediaPage page, DialogOutcome& outcome) {
    const MediaInfoView view = media_info_view(page);
    page_heading(view.heading);
    space(20.0f);
    if (!view.choices.empty()) {
        for (std::size_t i = 0; i < view.choices.size(); ++i) {
            // The index goes into the ImGui id, so the buttons stay distinct even if two choices
            // had the same text.
            ImGui::PushID(static_cast<int>(i));
            // The destination is fixed for now: the first choice always
            // shows as chosen and a click on any of them changes nothing.
            radio_button(view.choices[i].c_str(), i == 0);
            ImGui::PopID();
        }
        space(12.0f);
    }
    warning_label(view.notice);
    space(250.0f);
    DialogOutcome click = media_button_click(dialog, dialog_buttons(content_width, view.buttons));
    // Going back yields an empty outcome, and it must not overwrite one already written.
    if (!click.is_nothing()) outcome = std::move(click);
}

}  // namespace

void draw_media_creator(float width, MediaCreatorDialog& dialog, DialogOutcome& outcome) {
    const float top = ImGui::GetCursorScreenPos().y;
    const MediaPage page = media_page(dialog.step);
    if (page == MediaPage::ChooseKind)
        draw_kind_page(dialog);
    else
        draw_info_page(body_width(width), dialog, page, outcome);
    // Every page keeps the same least height, so the window does not jump
    // when the user moves between pages.
    const float used = ImGui::GetCursorScreenPos().y - top;
    const float least = minimum_body_height * ui_scale();
    // The cursor already includes the spacing after the last item, and the dummy adds another, so
    // one spacing is taken off. At scale 1 with 400 used and a spacing of 8, the dummy is 52 high
    // and the total is 400 + 52 + 8 = 460.
    if (used < least) ImGui::Dummy(ImVec2(0.0f, least - used - ImGui::GetStyle().ItemSpacing.y));
}

}  // namespace halvorine
