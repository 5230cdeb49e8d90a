// The simulation window: one queued operation after another, paced by the
// toolkit's input clock; the host commits the plan once every one had its turn.
#include <imgui.h>

#include "dialogs/bodies.h"
#include "dialogs/chrome.h"
#include "dialogs/run_record.h"
#include "main/app_state.h"
#include "theme/palette.h"
#include "theme/theme.h"

namespace halvorine {

void draw_simulation_dialog(float width, const SimulationTick& tick, const AppState& state, bool& cancel) {
    const SimulationView view = simulation_view(tick, state.queue);
    const float content = body_width(width);

    plain_label(view.counter);
    if (view.description) hint_label(*view.description);
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, im_vec4(palette::accent_blue));
    ImGui::ProgressBar(view.fraction, ImVec2(content * ui_scale(), 0.0f), "");  // "": no text on the bar
    ImGui::PopStyleColor();
    if (dialog_buttons(content, view.buttons)) cancel = true;
}

}  // namespace halvorine
