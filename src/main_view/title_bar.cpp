// The blue header's background, the caption that moves the window, the logo
// and title, the four title buttons and the application menu.
#include "main_view/frame_parts.h"
#include "theme/painting.h"

namespace halvorine {

namespace {

// The decorative quadrilaterals narrow with the window until the right one
// turns concave; two triangles from its last corner fill it either way.
void fill_quad(ImDrawList* draw, const PixelMap& px, const HeaderQuad& quad) {
    const ImVec2 a = px.at(quad.corners[0]), b = px.at(quad.corners[1]);
    const ImVec2 c = px.at(quad.corners[2]), d = px.at(quad.corners[3]);
    const auto cross = [](ImVec2 o, ImVec2 p, ImVec2 q) {
        return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
    };
    // Each value is the turn at the middle one of its three corners. One common sign means convex,
    // and a zero, from three corners in line, fits either sign. The square (0,0), (10,0), (10,10),
    // (0,10) gives 100 four times; with the last corner pulled in to (8,2) its turn becomes −60,
    // and the mixed signs choose the triangles.
    const float turns[4] = {cross(a, b, c), cross(b, c, d), cross(c, d, a), cross(d, a, b)};
    const bool convex = (turns[0] >= 0 && turns[1] >= 0 && turns[2] >= 0 && turns[3] >= 0) ||
                        (turns[0] <= 0 && turns[1] <= 0 && turns[2] <= 0 && turns[3] <= 0);
    const ImU32 fill = colour(quad.colour);
    // ImGui fills a quadrilateral as a convex shape, so this call is kept for that case; the two
    // triangles share the edge between `d` and `b`.
    if (convex) {
        draw->AddQuadFilled(a, b, c, d, fill);
    } else {
        draw->AddTriangleFilled(d, a, b, fill);
        draw->AddTriangleFilled(d, b, c, fill);
    }
}

// `c` is the glyph's centre in pixels, while the offsets are points and need the factor `s`.
void paint_title_glyph(ImDrawList* draw, TitleButton button, ImVec2 c, float s) {
    const ImU32 white = colour(palette::white);
    const float w = 1.4f * s;
    switch (button) {
        case TitleButton::Menu:
            for (const float dy : {-4.0f, 0.0f, 4.0f})
                draw->AddLine(ImVec2(c.x - 6 * s, c.y + dy * s), ImVec2(c.x + 6 * s, c.y + dy * s), white, w);
            break;
        case TitleButton::Minimise:
            draw->AddLine(ImVec2(c.x - 6 * s, c.y + 4 * s), ImVec2(c.x + 6 * s, c.y + 4 * s), white, w);
            break;
        case TitleButton::Maximise:
            draw->AddRect(ImVec2(c.x - 5.5f * s, c.y - 5.5f * s), ImVec2(c.x + 5.5f * s, c.y + 5.5f * s), white, 0.0f,
                          ImDrawFlags_None, 1.0f * s);
            break;
        case TitleButton::Close:
            draw->AddLine(ImVec2(c.x - 5 * s, c.y - 5 * s), ImVec2(c.x + 5 * s, c.y + 5 * s), white, w);
            draw->AddLine(ImVec2(c.x - 5 * s, c.y + 5 * s), ImVec2(c.x + 5 * s, c.y - 5 * s), white, w);
            break;
    }
}

}  // namespace

void draw_header_background(const PixelMap& px, float width) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(px.at(0, 0), px.at(width, header_height), colour(palette::title_bar_blue));
    // Painted after the plain blue, which would otherwise cover the quadrilaterals.
    for (const HeaderQuad& quad : header_quads(width)) fill_quad(draw, px, quad);
}

void draw_title_bar(AppState& state, Viewport& viewport, const PixelMap& px, float width) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float s = px.scale;

    const ViewRect caption = caption_rect(width);
    if (!caption.empty()) {
        // The active and hover queries below refer to the last item, so nothing else may be
        // submitted between them and this area.
        click_area("caption-area", px.min(caption), px.max(caption));
        // The press must have begun on the caption, and ImGui reports dragging only past a small
        // distance, so a plain click does not move the window. The condition can hold for several
        // frames, and start_move is then called in each.
        if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) viewport.start_move();
        if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
            viewport.set_maximized(!viewport.is_maximized());
    }

    paint_logo(draw, px.at(7, 7), px.at(28, 28));
    const FontChoice title_font = ui_font(12.0f);
    const ImVec2 title_at = px.at(34, 18);
    draw_text(draw, title_font, title_at, TextAnchor::Left, palette::white, "Halvorine");
    // The version follows the measured end of the title. `title_end` is already in pixels, so only
    // the gap of 5 points is scaled.
    const float title_end = title_at.x + text_width(title_font, "Halvorine");
    draw_text(draw, title_font, ImVec2(title_end + 5 * s, title_at.y), TextAnchor::Left, Rgb{149, 220, 255}, "1.0");

    ImGui::PushID("caption");
    for (int i = 0; i < title_button_count; ++i) {
        // The cast relies on the TitleButton values running from 0 to title_button_count − 1.
        const auto button = static_cast<TitleButton>(i);
        const ViewRect r = title_button_rect(width, button);
        // All the buttons share the name "button"; the index makes their ids distinct.
        ImGui::PushID(i);
        const bool clicked = click_area("button", px.min(r), px.max(r));
        const bool hovered = ImGui::IsItemHovered();
        ImGui::PopID();
        // Filled before the glyph is painted, so that the glyph stays visible on top.
        if (hovered) {
            const ImU32 fill = button == TitleButton::Close ? IM_COL32(217, 58, 58, 255) : IM_COL32(255, 255, 255, 30);
            draw->AddRectFilled(px.min(r), px.max(r), fill);
        }
        paint_title_glyph(draw, button, px.at(r.centre_x(), 17.0f), s);
        if (clicked) apply_title_button(state, viewport, button);
    }
    ImGui::PopID();
}

// The entries are ordinary ImGui buttons made to look like menu rows: transparent when idle,
// without borders and without gaps between them. The result is the index of the clicked entry, or
// nothing.
std::optional<int> draw_app_menu() {
    const float s = ui_scale();
    std::optional<int> chosen;
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.0f, 0.5f));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    push_font(ui_font(12.0f));
    for (int i = 0; i < app_menu_entry_count; ++i) {
        ImGui::PushID(i);
        if (ImGui::Button(app_menu_texts[static_cast<std::size_t>(i)], ImVec2(app_menu_width * s, app_menu_entry_height * s)))
            chosen = i;
        ImGui::PopID();
    }
    pop_font();
    // The count must match the three style variables pushed above.
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor();
    return chosen;
}

void draw_app_menu_area(AppState& state, Viewport& viewport, const PixelMap& px, float width) {
    const float s = px.scale;
    // Position, padding and background have to be set before Begin, which reads them.
    ImGui::SetNextWindowPos(px.at(app_menu_position(width)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f * s, 8.0f * s));
    // Opaque, so the toolbar under the menu does not show through.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, im_vec4(palette::white));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoNav;
    std::optional<int> chosen;
    ViewRect popup;
    // End follows whatever Begin returns, as ImGui requires for windows. Position and size are
    // read before it, while the menu is still the current window.
    if (ImGui::Begin("##app-menu", nullptr, flags)) chosen = draw_app_menu();
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    // Back from pixels to points, the unit of title_button_rect, so that both rectangles and the
    // pointer can be compared. With the origin at 100 and scale 2, a window at x 300 lies at 100
    // points.
    popup = {(pos.x - px.origin.x) / s, (pos.y - px.origin.y) / s, (pos.x + size.x - px.origin.x) / s,
             (pos.y + size.y - px.origin.y) / s};

    // Stays empty when ImGui has no valid mouse position.
    std::optional<ViewPoint> pointer;
    if (ImGui::IsMousePosValid()) {
        const ImVec2 m = ImGui::GetIO().MousePos;
        pointer = ViewPoint{(m.x - px.origin.x) / s, (m.y - px.origin.y) / s};
    }
    const bool click_completed = ImGui::IsMouseReleased(ImGuiMouseButton_Left) ||
                                 ImGui::IsMouseReleased(ImGuiMouseButton_Right) ||
                                 ImGui::IsMouseReleased(ImGuiMouseButton_Middle);
    // The menu button's rectangle is passed too, so a click on it can be told from one elsewhere.
    const bool outside = click_outside_menu(click_completed, pointer, popup,
                                            title_button_rect(width, TitleButton::Menu));
    // Closed before the choice is applied, so that nothing the choice sets in the state is
    // overwritten here.
    if (outside || chosen) state.menu_open = false;
    if (chosen) apply_menu_choice(state, viewport, *chosen);
}

}  // namespace halvorine
