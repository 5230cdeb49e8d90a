// The file-system check window's drawing; what it shows and what a click does
// are in check_model.cpp.
#include <imgui.h>

#include <cmath>
#include <string>

#include "dialogs/bodies.h"
#include "dialogs/chrome.h"
#include "dialogs/check_window.h"
#include "theme/palette.h"
#include "theme/theme.h"

namespace halvorine {

namespace {

constexpr float pi = 3.14159265358979f;
constexpr float output_min_scrolled_width = 64.0f;

// A three-quarter ring turning once a second, as high as a standard widget
// (the toolkit has no spinner of its own).
void spinner() {
    const float size = ImGui::GetFrameHeight();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(size, size));
    const float s = ui_scale();
    const float radius = size * 0.5f - 2.0f * s;
    const ImVec2 centre(at.x + size * 0.5f, at.y + size * 0.5f);
    const float turn = static_cast<float>(std::fmod(ImGui::GetTime(), 1.0)) * 2.0f * pi;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PathArcTo(centre, radius, turn, turn + 1.5f * pi, 24);
    draw->PathStroke(im_col(palette::accent_blue), 0, 2.5f * s);
}

// Always the full width and 300 points high, scrolling vertically when the
// output is longer; lines wrap at its edge.
void output_area(const CheckWindowView& view, float width_px, float scale) {
    const float width = std::fmax(width_px, output_min_scrolled_width * scale);
    if (ImGui::BeginChild("##check-output", ImVec2(width, check_output_height * scale), false)) {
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
    ImGui::EndChild();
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
