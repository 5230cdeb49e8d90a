// The benchmark page: drive and size pickers, start/stop, the job's progress,
// the speed chart and the results grid. Everything it shows comes from
// benchmark_page.h's model; this file only hands it to ImGui.
#include "tools/benchmark_page.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include "jobs/benchmark.h"
#include "main_view/draw_util.h"
#include "theme/painting.h"
#include "theme/theme.h"

namespace halvorine {

namespace {

// The end pointer is passed along, so the view needs no terminating null and a percent sign in it
// is drawn as it stands.
void text(std::string_view value) { ImGui::TextUnformatted(value.data(), value.data() + value.size()); }

void coloured_text(Rgb colour, std::string_view value) {
    ImGui::PushStyleColor(ImGuiCol_Text, im_vec4(colour));
    text(value);
    ImGui::PopStyleColor();
}

// Writes the chosen position straight into `index`, and only on a click. The closed combo and the
// open list get their texts from separate calls, so an index beyond the list still has a preview
// but marks no entry as selected.
void size_picker(std::uint64_t& index) {
    const std::string preview = benchmark_size_text(index);
    ImGui::SetNextItemWidth(120.0f * ui_scale());
    // EndCombo belongs only to a combo that opened, so a closed one leaves before reaching it.
    if (!begin_combo("##bench-size", preview.c_str())) return;
    const std::vector<std::string> choices = benchmark_size_choices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // Every entry uses the same "##size" label; the pushed position is what gives each its own
        // id.
        ImGui::PushID(int(i));
        const bool selected = index == i;
        // Taken before the Selectable moves the cursor, so the text drawn afterwards lands on top
        // of that same entry.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        if (ImGui::Selectable("##size", selected, 0, ImVec2(0.0f, ImGui::GetTextLineHeight()))) index = i;
        ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), choices[i].data(),
                                            choices[i].data() + choices[i].size());
        // Places the list's initial focus on the current size when it opens.
        if (selected) ImGui::SetItemDefaultFocus();
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

void draw_benchmark_settings(AppState& state, const std::vector<LetteredVolume>& volumes, bool enabled) {
    const float s = ui_scale();
    // A disabled block still draws the pickers, greyed and deaf to input, so the row keeps its
    // layout while the settings are locked. EndDisabled must be reached on every path.
    ImGui::BeginDisabled(!enabled);
    ImGui::AlignTextToFramePadding();
    text("Unidade:");
    ImGui::SameLine();
    drive_picker("bench-drive", state.benchmark_letter, volumes);
    ImGui::SameLine(0.0f, 12.0f * s);
    ImGui::AlignTextToFramePadding();
    text("Tamanho do arquivo:");
    ImGui::SameLine();
    size_picker(state.benchmark_size);
    ImGui::EndDisabled();
}

void draw_run_controls(AppState& state, const std::vector<LetteredVolume>& volumes) {
    // Worked out before the pickers are drawn, so a drive picked in this frame affects the button
    // from the next frame on.
    const BenchmarkControls controls = benchmark_controls(state);
    draw_benchmark_settings(state, volumes, controls.settings_enabled);
    ImGui::SameLine(0.0f, 12.0f * ui_scale());
    ImGui::PushID("bench-toggle");
    const ToggleResponse response = toggle_button(controls.button_text, true, controls.button_enabled);
    ImGui::PopID();
    // Starting a job opens no window, so acting in the same frame is safe.
    if (response.clicked)
        apply_benchmark_button(state, volumes, [](char letter, std::uint64_t size, std::optional<std::uint64_t> free) {
            return start_benchmark_job(letter, size, free);
        });
}

// The bar and the plain label exclude each other, and the bar wins when both flags are set. The
// error is independent of them and can stand below either, or alone.
void draw_status_lines(const BenchmarkStatusLines& lines) {
    if (lines.progress_bar) {
        // ImGui fills a progress bar with the PlotHistogram colour. The width of -FLT_MIN below
        // stretches the bar to the right edge of the content region.
        ImGui::PushStyleColor(ImGuiCol_PlotHistogram, im_vec4(palette::accent_blue));
        // The overlay is drawn as plain text, never read as a format.
        ImGui::ProgressBar(lines.progress, ImVec2(-FLT_MIN, 0.0f), lines.status.c_str());
        ImGui::PopStyleColor();
    } else if (lines.status_label) {
        text(lines.status);
    }
    if (lines.error) coloured_text(palette::error_red, *lines.error);
}

// Lays the chart out in logical points and turns them into pixels only when drawing. At a scale of
// 1.5, an available width of 1200 pixels becomes 800 points, and the reserved area is 800 × 1.5 =
// 1200 pixels again. The frame, legend and grid are drawn whether or not there are rows.
void draw_chart(const std::vector<BenchmarkRow>& rows) {
    const float s = ui_scale();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x / s;
    const float height = benchmark_chart_height(ImGui::GetContentRegionAvail().y / s);
    // Draw-list calls do not move the layout cursor, so this item reserves the chart's place.
    // `origin` has to be read before it, and both sizes too, since they depend on the cursor.
    ImGui::Dummy(ImVec2(width * s, height * s));
    if (width <= 0.0f) return;

    const PixelMap px{origin, s};
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ViewRect area{0.0f, 0.0f, width, height};
    const BenchmarkChart chart = benchmark_chart(area, rows);
    draw->AddRect(px.min(area), px.max(area), colour(palette::grid_grey), 0.0f, ImDrawFlags_None, s);

    const FontChoice legend_font = ui_font(11.0f);
    for (const ChartLegendEntry& entry : chart.legend) {
        draw->AddRectFilled(px.min(entry.swatch), px.max(entry.swatch), colour(entry.colour));
        draw_text(draw, legend_font, px.at(entry.text_at), TextAnchor::Left, palette::text, entry.text);
    }

    const FontChoice axis_font = ui_font(10.0f);
    // `grid_y` and `grid_labels` are parallel arrays: entry k of one belongs to entry k of the
    // other.
    for (std::size_t k = 0; k < chart.grid_y.size(); ++k) {
        draw->AddLine(px.at(chart.plot.x0, chart.grid_y[k]), px.at(chart.plot.x1, chart.grid_y[k]),
                      colour(palette::light_band), s);
        draw_text(draw, axis_font, px.at(chart.grid_labels[k].at), TextAnchor::Right, palette::secondary_text,
                  chart.grid_labels[k].text);
    }
    for (const ChartText& label : chart.block_labels)
        draw_text(draw, axis_font, px.at(label.at), TextAnchor::Centre, palette::secondary_text, label.text);

    for (const BenchmarkSeries& series : benchmark_series) {
        // The same plot rectangle and scale top as the grid are passed in, which keeps the points
        // in line with the grid's labels.
        const std::vector<ViewPoint> points = benchmark_chart_points(rows, series, chart.plot, chart.scale_top);
        std::vector<ImVec2> screen;
        screen.reserve(points.size());
        for (const ViewPoint p : points) {
            screen.push_back(px.at(p));
            draw->AddCircleFilled(screen.back(), 3.0f * s, colour(series.colour));
        }
        // A single point has nothing to connect to and shows as its circle alone.
        if (screen.size() >= 2)
            draw->AddPolyline(screen.data(), int(screen.size()), colour(series.colour), ImDrawFlags_None, 2.0f * s);
    }
}

// Formats all cells first, then measures them, then draws the table, because column widths must be
// known before the first row starts.
void draw_benchmark_results(const std::vector<BenchmarkRow>& rows) {
    const std::vector<std::array<std::string, 5>> cells = benchmark_result_rows(rows);
    const FontChoice header_font = bold_font(11.5f);
    // CellPadding applies to each side of a cell, hence the doubling.
    const float padding = 2.0f * ImGui::GetStyle().CellPadding.x;

    // Columns at least 150 points wide, wider when a text needs it.
    std::array<float, 5> widths{};
    for (std::size_t c = 0; c < widths.size(); ++c) {
        // The title is measured in the bold font it is drawn with, the cells in the font current
        // here, which is also theirs.
        float widest = text_width(header_font, benchmark_result_header[c]);
        for (const auto& row : cells) widest = std::max(widest, ImGui::CalcTextSize(row[c].c_str()).x);
        // At scale 1 with 8 pixels of padding in all, a 100-pixel text gives max(150, 108) = 150,
        // and a 160-pixel text gives 168. The column setup takes the padding off again, leaving
        // 142 and 160, since ImGui's fixed widths count the content only.
        widths[c] = std::max(150.0f * ui_scale(), widest + padding);
    }

    // EndTable may only follow a BeginTable that returned true.
    if (!ImGui::BeginTable("##bench-results", 5, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) return;
    for (std::size_t c = 0; c < widths.size(); ++c)
        ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, widths[c] - padding);
    // The titles form an ordinary row, as the columns are declared without names. Five titles fill
    // its five columns.
    ImGui::TableNextRow();
    push_font(header_font);
    for (const std::string_view title : benchmark_result_header) {
        ImGui::TableNextColumn();
        text(title);
    }
    pop_font();
    for (const auto& row : cells) {
        ImGui::TableNextRow();
        for (const std::string& cell : row) {
            ImGui::TableNextColumn();
            text(cell);
        }
    }
    ImGui::EndTable();
}

}  // namespace

// Draws the controls first and reads the job after them, so a click handled this frame already
// counts for what is drawn below. The status lines, chart and grid all use one snapshot and
// therefore agree with each other, even while the job goes on measuring.
void draw_benchmark_page(AppState& state, const std::vector<LetteredVolume>& volumes) {
    const float s = ui_scale();
    draw_tab_header("Benchmark de disco",
                    "Mede a velocidade com um arquivo temporário próprio, apagado ao final. Seus arquivos não são "
                    "tocados.");
    draw_run_controls(state, volumes);

    // Without a job this stays as constructed, and the chart and the grid are still drawn from it.
    BenchmarkState copy;
    const bool has_job = state.benchmark_job && state.benchmark_job->has_job();
    const bool running = has_job && state.benchmark_job->is_running();
    if (has_job) copy = state.benchmark_job->snapshot();
    draw_status_lines(benchmark_status_lines(has_job, running, copy));

    ImGui::Dummy(ImVec2(0.0f, 10.0f * s));
    draw_chart(copy.rows);
    ImGui::Dummy(ImVec2(0.0f, 10.0f * s));
    draw_benchmark_results(copy.rows);
}

}  // namespace halvorine
