// The execution window: follows the run while it goes, offers the stop after
// the current step, and shows the summary once it has ended. What it shows is
// execution_view's; the host saved the record before this draws.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogs/bodies.h"
#include "dialogs/chrome.h"
#include "dialogs/run_record.h"
#include "theme/painting.h"
#include "theme/palette.h"
#include "theme/theme.h"

namespace halvorine {

namespace {

constexpr float progress_list_max_height = 220.0f;

void coloured_label(const std::string& text, Rgb colour) {
    ImGui::PushStyleColor(ImGuiCol_Text, im_vec4(colour));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
}

void progress_bar(float content_width_px, float fraction) {
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, im_vec4(palette::accent_blue));
    ImGui::ProgressBar(fraction, ImVec2(content_width_px, 0.0f), "");  // "": no text on the bar
    ImGui::PopStyleColor();
}

void running_row(const std::string& text) {
    ImGui::AlignTextToFramePadding();
    spinner();
    ImGui::SameLine();
    plain_label(text);
}

// The list's height: its rows as they wrap, up to the cap; beyond it, it scrolls.
float progress_list_height(const std::vector<std::string>& lines, float width_px) {
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    float height = 0.0f;
    for (const std::string& line : lines)
        height += ImGui::CalcTextSize(line.data(), line.data() + line.size(), false, width_px).y + spacing;
    if (!lines.empty()) height -= spacing;
    return std::min(height, progress_list_max_height * ui_scale());
}

void progress_line_rows(const std::vector<std::string>& lines, float width_px) {
    if (lines.empty()) return;
    const float height = progress_list_height(lines, width_px);
    if (begin_scroll_area("##execution-lines", ImVec2(width_px, std::ceil(height)))) {
        ImGui::PushTextWrapPos(0.0f);
        for (const std::string& line : lines) plain_label(line);
        ImGui::PopTextWrapPos();
    }
    end_scroll_area();
}

}  // namespace

void draw_execution_window(float width, ExecutionDialog& dialog, const ExecutionSnapshot& snapshot,
                           DialogOutcome& outcome) {
    const ExecutionView view = execution_view(snapshot, dialog.record_note);
    const float content = body_width(width);
    const float content_px = content * ui_scale();

    if (view.running)
        running_row(view.running_text);
    else
        coloured_label(view.summary, view.tone == SummaryTone::Success ? palette::success_green : palette::error_red);
    progress_bar(content_px, view.fraction);
    progress_line_rows(view.lines, content_px);
    if (view.message) {
        coloured_label(*view.message, palette::error_red);
        warning_label(view.advice);
    }
    if (view.note) hint_label(*view.note);

    switch (execution_click(view.running, dialog_buttons(content, view.buttons))) {
        case ExecutionClick::None: break;
        // Only the flag: the worker ends before its next step, and the window stays.
        case ExecutionClick::StopAfterStep: dialog.job.request_stop(); break;
        case ExecutionClick::Conclude: outcome = DialogOutcome::Close{}; break;
    }
}

}  // namespace halvorine
