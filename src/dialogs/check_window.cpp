// The file-system check window's drawing; what it shows and what a click does
// are in check_model.cpp.
#include <imgui.h>

#include <cmath>
#include <string>

#include "dialogs/bodies.h"
#include "dialogs/chrome.h"
#include "dialogs/check_window.h"
#include "theme/painting.h"
#include "theme/palette.h"
#include "theme/theme.h"

namespace halvorine {

namespace {

constexpr float output_min_scrolled_width = 64.0f;

// Always the full width and 300 points high, scrolling vertically when the
// output is longer; lines wrap at its edge.
void output_area(const CheckWindowView& view, float width_px, float scale) {
    const float width = std::fmax(width_px, output_min_scrolled_width * scale);
    if (begin_scroll_area("##check-output", ImVec2(width, check_output_height * scale))) {
        if (view.running) {
            ImGui::AlignTextToFramePadding();
            spinner();
            ImGui::SameLine();
            plain_label(check_running_text);
        } else if (view.output) {
            push_text_style(TextStyle::Monospace);
            ImGui::PushTextWrapPos(0.0f);
            ImGui::TextUnformatted(view.output->data(), view.output->data() + view.output->size());
            ImGui::PopTextWrapPos();
            pop_font();
        }
    }
    end_scroll_area();
}

}  // namespace

void draw_check_window(float width, CheckDialog& dialog, bool demo_shown, DialogOutcome& outcome) {
    const float s = ui_scale();
    const CheckWindowView view = check_window_view(dialog, demo_shown);

    hint_label(check_hint_text);
    output_area(view, body_width(width) * s, s);

    const std::optional<std::size_t> clicked = dialog_buttons(body_width(width), view.buttons);
    DialogOutcome result = check_window_click(dialog, view, clicked);
    if (!result.is_nothing()) outcome = std::move(result);
}

}  // namespace halvorine
