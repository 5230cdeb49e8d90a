// The pieces draw_main_frame puts together, each drawn into the central
// panel's window. `px` maps the panel's logical points (origin at the panel's
// top-left corner) to screen pixels; `width` and `height` are the panel's in
// logical points.
#pragma once

#include <optional>

#include "main/app_state.h"
#include "main/viewport.h"
#include "main_view/draw_util.h"

namespace halvorine {

void draw_header_background(const PixelMap& px, float width);
void draw_title_bar(AppState& state, Viewport& viewport, const PixelMap& px, float width);
void draw_app_menu_area(AppState& state, Viewport& viewport, const PixelMap& px, float width);
void draw_toolbar(AppState& state, const PixelMap& px, float width);
void draw_tab_strip(AppState& state, const PixelMap& px);
void draw_status_bar(const AppState& state, const PixelMap& px, float width, float height);

// The five menu buttons, at least 214 × 26 each, without a frame; the index
// of the one clicked this frame.
std::optional<int> draw_app_menu();

// `px` here has its origin at the page's top-left corner.
void draw_partition_page(AppState& state, const PixelMap& px, float width, float height);

// A non-scrolling child area on the page rectangle (screen pixels) for the
// pages of the other tabs.
void tool_page_area(AppState& state, Viewport& viewport, ImVec2 min, ImVec2 max);

}  // namespace halvorine
