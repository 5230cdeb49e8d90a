// The space analyser page: drive picker, start/stop, the running counts, and
// once a result is stored the summary, the breadcrumb and the table of the
// folder shown. What it shows comes from space_model.h; this file only hands
// it to ImGui. Folder names come from the disk: they are drawn as plain text
// and every widget has its own id.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "jobs/space_scan.h"
#include "main_view/draw_util.h"
#include "platform/platform.h"
#include "theme/painting.h"
#include "theme/theme.h"
#include "tools/space_model.h"
#include "tools/tool_pages.h"

namespace halvorine {

namespace {

constexpr float space_row_height = 24.0f;
constexpr int folder_pictogram = 18;

void text(std::string_view value) { ImGui::TextUnformatted(value.data(), value.data() + value.size()); }

void draw_space_settings(AppState& state, const std::vector<LetteredVolume>& volumes, bool enabled) {
    ImGui::BeginDisabled(!enabled);
    ImGui::AlignTextToFramePadding();
    text("Unidade:");
    ImGui::SameLine();
    drive_picker("space-drive", state.space_letter, volumes);
    ImGui::EndDisabled();
}

void draw_space_controls(AppState& state, const SpaceJobView& job, const std::vector<LetteredVolume>& volumes) {
    draw_space_settings(state, volumes, !job.running);
    const SpaceControls controls = space_controls(state, job);
    ImGui::SameLine(0.0f, 12.0f * ui_scale());
    ImGui::PushID("space-toggle");
    const ToggleResponse response = toggle_button(controls.button_text, true, controls.button_enabled);
    ImGui::PopID();
    // Starting a job opens no window, so acting in the same frame is safe.
    if (response.clicked) click_space_button(state, [](std::string path) { return start_space_scan_job(path); });
}

void draw_space_progress(const SpaceJobView& job) {
    spinner();
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    text(space_progress_text(job.files, job.bytes));
}

// A breadcrumb entry: the name as a link in its own click area, as high as
// the button beside it so the texts share a baseline.
bool crumb_link(const std::string& name) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size = ImGui::CalcTextSize(name.data(), name.data() + name.size());
    const float height = ImGui::GetFrameHeight();
    const bool clicked = ImGui::InvisibleButton("##crumb", ImVec2(std::max(size.x, 1.0f), height));
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 text_at(at.x, at.y + ImGui::GetStyle().FramePadding.y);
    draw->AddText(text_at, colour(palette::accent_blue), name.data(), name.data() + name.size());
    if (hovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        const float underline = text_at.y + size.y;
        draw->AddLine(ImVec2(at.x, underline), ImVec2(at.x + size.x, underline), colour(palette::accent_blue));
    }
    return clicked;
}

void draw_space_path(std::vector<std::uint64_t>& path, const FolderNode& root) {
    const std::vector<std::string> crumbs = space_breadcrumb(root, path);
    std::optional<std::size_t> clicked;
    for (std::size_t i = 0; i < crumbs.size(); ++i) {
        if (i > 0) {
            ImGui::SameLine();
            ImGui::AlignTextToFramePadding();
            text("›");
            ImGui::SameLine();
        }
        ImGui::PushID(static_cast<int>(i));  // a breadcrumb is at most a few levels deep
        if (crumb_link(crumbs[i])) clicked = i;
        ImGui::PopID();
    }
    ImGui::SameLine(0.0f, 16.0f * ui_scale());
    if (ImGui::Button("Abrir no Explorador##space-explorer")) {
        const ExplorerRequest request = explorer_request(platform::explorer_path(), space_shown_path(root, path));
        // The explorer is left to itself; a failure to start it is not shown.
        (void)platform::start_detached(request.program, request.arguments);
    }
    stroke_hovered_item();
    if (clicked) click_space_breadcrumb(path, *clicked);
}

void draw_space_header() {
    const float s = ui_scale();
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 max(min.x + width, min.y + space_row_height * s);
    ImGui::Dummy(ImVec2(width, space_row_height * s));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, max, colour(palette::light_band));
    const FontChoice font = bold_font(11.5f);
    const float y = (min.y + max.y) * 0.5f;
    draw_text(draw, font, ImVec2(min.x + 26.0f * s, y), TextAnchor::Left, palette::text, "Nome");
    draw_text(draw, font, ImVec2(max.x - 400.0f * s, y), TextAnchor::Right, palette::text, "Tamanho");
    draw_text(draw, font, ImVec2(max.x - 290.0f * s, y), TextAnchor::Right, palette::text, "Arquivos");
}

// Draws one row; true when it was clicked.
bool draw_space_row(const SpaceRow& row, std::size_t index) {
    const float s = ui_scale();
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const ImVec2 max(min.x + width, min.y + space_row_height * s);
    // Rows are at most 500 per folder, so the index fits an int id.
    ImGui::PushID(static_cast<int>(index));
    const bool clicked = ImGui::InvisibleButton("##space-row", ImVec2(width, space_row_height * s));
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();

    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (hovered) draw->AddRectFilled(min, max, colour(palette::hover_fill));
    const float y = (min.y + max.y) * 0.5f;
    const float left = min.x;
    const float right = max.x;

    const ImVec2 icon(left + 12.0f * s, y);
    if (row.is_folder) {
        paint_pictogram(draw, icon, folder_pictogram, palette::accent_blue);
    } else {
        draw->AddRect(ImVec2(icon.x - 4.5f * s, icon.y - 6.0f * s), ImVec2(icon.x + 4.5f * s, icon.y + 6.0f * s),
                      colour(palette::secondary_text), 0.0f, ImDrawFlags_None, s);
    }

    const FontChoice font = ui_font(11.5f);
    const ImVec4 name_clip(left, min.y, std::max(left, right - 520.0f * s), max.y);
    draw_text(draw, font, ImVec2(left + 26.0f * s, y), TextAnchor::Left, palette::text, row.name, &name_clip);
    draw_text(draw, font, ImVec2(right - 400.0f * s, y), TextAnchor::Right, palette::text, row.size_text);
    draw_text(draw, font, ImVec2(right - 290.0f * s, y), TextAnchor::Right, palette::text, row.files_text);

    const ImVec2 bar_min(right - 260.0f * s, y - 6.0f * s);
    draw->AddRectFilled(bar_min, ImVec2(bar_min.x + 190.0f * s, y + 6.0f * s), colour(palette::light_band));
    const float share = std::clamp(row.share, 0.0f, 1.0f);
    if (share > 0.0f)
        draw->AddRectFilled(bar_min, ImVec2(bar_min.x + 190.0f * s * share, y + 6.0f * s),
                            colour(palette::used_space_blue));
    draw_text(draw, ui_font(11.0f), ImVec2(right - 10.0f * s, y), TextAnchor::Right, palette::text, row.share_text);

    if (row.opens && hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    return clicked;
}

void draw_space_rows(std::vector<std::uint64_t>& path, const FolderNode& folder) {
    const float s = ui_scale();
    if (!begin_scroll_area("##space-rows", ImVec2(0.0f, 0.0f))) {
        end_scroll_area();
        return;
    }
    // Rows sit edge to edge, so the clipper's pitch is the row's own height.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0.0f));
    std::optional<std::size_t> clicked;
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(folder.children.size()), space_row_height * s);
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const auto index = static_cast<std::size_t>(i);
            if (draw_space_row(space_row(folder.children[index], folder.bytes), index)) clicked = index;
        }
    }
    ImGui::PopStyleVar();
    end_scroll_area();
    if (clicked) click_space_row(path, folder, *clicked);
}

}  // namespace

void draw_space_page(AppState& state, Viewport& viewport, const std::vector<LetteredVolume>& volumes) {
    (void)viewport;  // the frame update asks for repaints while the job runs
    draw_tab_header("Analisador de espaço", "Mostra o que ocupa a unidade. Apenas lê; nada é apagado ou alterado.");
    const SpaceJobView job = space_job_view(state.space_job);
    draw_space_controls(state, job, volumes);

    if (job.running) {
        draw_space_progress(job);
        ImGui::PushStyleColor(ImGuiCol_Text, im_vec4(palette::secondary_text));
        text(job.current);
        ImGui::PopStyleColor();
        return;
    }
    // A click above may have replaced the job: what follows is this frame's copy.
    if (!job.result) return;
    const FolderNode& root = *job.result;
    space_folder_shown(root, state.space_path);  // repairs a path left from an earlier tree
    text(space_summary_text(root, job.unreadable));
    draw_space_path(state.space_path, root);
    ImGui::Dummy(ImVec2(0.0f, 4.0f * ui_scale()));
    draw_space_header();
    draw_space_rows(state.space_path, space_folder_shown(root, state.space_path));
}

}  // namespace halvorine
