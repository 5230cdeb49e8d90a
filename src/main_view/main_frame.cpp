#include "main_view/main_frame.h"

#include "main_view/frame_parts.h"

namespace halvorine {

void draw_main_frame(AppState& state, Viewport& viewport) {
    const float s = ui_scale();
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    const PixelMap px{origin, s};
    const float width = size.x / s;
    const float height = size.y / s;

    draw_header_background(px, width);
    draw_title_bar(state, viewport, px, width);
    if (state.menu_open) draw_app_menu_area(state, viewport, px, width);
    draw_toolbar(state, px, width);
    draw_tab_strip(state, px);

    const ViewRect page = page_rect(width, height);
    // The page's white is the window's clear colour: painting it again would
    // cost a full-area blend on software renderers for nothing.
    if (state.active_tab == ToolTab::Partitions) {
        draw_partition_page(state, PixelMap{px.at(0.0f, page.y0), s}, width, page.height());
    } else {
        tool_page_area(state, viewport, px.at(page.x0 + 24.0f, page.y0 + 16.0f),
                       px.at(page.x1 - 24.0f, page.y1 - 16.0f));
    }

    draw_status_bar(state, px, width, height);
}

}  // namespace halvorine
