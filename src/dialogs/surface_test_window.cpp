// The surface-test window's drawing; what it shows and what a click does are
// in surface_test_model.cpp.
#include <imgui.h>

#include "dialogs/bodies.h"
#include "dialogs/chrome.h"
#include "dialogs/surface_test_window.h"
#include "theme/painting.h"
#include "theme/theme.h"

namespace halvorine {

void draw_surface_mode_choice(bool& complete_read, bool enabled) {
    // A running test took its mode when it started, so the choice is locked until it ends. The
    // part of each label after ## belongs to the id and is not shown.
    ImGui::BeginDisabled(!enabled);
    if (radio_button("Rápido (amostra de cada bloco)##surface-quick", !complete_read)) complete_read = false;
    ImGui::SameLine();
    if (radio_button("Completo (lê tudo; pode levar horas)##surface-complete", complete_read))
        complete_read = true;
    ImGui::EndDisabled();
}

namespace {

void draw_grid(const SurfaceTestView& view, float width_px, float scale) {
    // Taken before the Dummy, which moves the cursor below the grid; the cells are placed relative
    // to this corner.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The area only takes its place (and the hover); the cells are painted.
    ImGui::Dummy(ImVec2(width_px, surface_grid_height * scale));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < surface_block_count; ++i) {
        const GridCell c = surface_cell(i, width_px, scale);
        draw->AddRectFilled(ImVec2(origin.x + c.x0, origin.y + c.y0), ImVec2(origin.x + c.x1, origin.y + c.y1),
                            im_col(view.cells[i]));
    }
}

void error_label(const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, im_vec4(palette::error_red));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
}

}  // namespace

// The view is built once, and the click is judged by that same view. The mode choice writes
// straight to the dialog, so a start in this frame already uses it.
void draw_surface_test_window(float width, SurfaceTestDialog& dialog, bool demo_shown, DialogOutcome& outcome) {
    const float s = ui_scale();
    const SurfaceTestView view = surface_test_view(dialog, demo_shown);

    draw_surface_mode_choice(dialog.complete_read, view.mode_enabled);
    draw_grid(view, body_width(width) * s, s);
    // The counter comes with a job and the hint without one, so these two lines never appear
    // together.
    if (view.counter) plain_label(*view.counter);
    if (view.message) error_label(*view.message);
    if (view.hint) hint_label(*view.hint);

    const std::optional<std::size_t> clicked = dialog_buttons(body_width(width), view.buttons);
    DialogOutcome result = surface_test_click(dialog, view, clicked);
    // Starting and stopping give no outcome; only a real one may replace what the caller holds.
    if (!result.is_nothing()) outcome = std::move(result);
}

}  // namespace halvorine
