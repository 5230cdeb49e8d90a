// The whole content of the borderless window, painted once per frame inside
// the central panel: the blue header with the title bar, the menu, the
// toolbar and the tab strip; the page of the active tab; the status bar.
#pragma once

#include "main/app_state.h"
#include "main/viewport.h"

namespace halvorine {

// Call inside the central panel's window (no padding): its rectangle is the
// panel's.
void draw_main_frame(AppState& state, Viewport& viewport);

}  // namespace halvorine
