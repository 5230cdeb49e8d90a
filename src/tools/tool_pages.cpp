/*
 * Flattens the disk list into lettered volumes, feeds them to a combo box and draws the tool tab
 * pages. A cursor walk collects the volumes disk by disk, a stable sort orders them by letter, and
 * the picker functions turn that list into a default letter, a preview and row texts.
 * draw_tool_tab builds the list anew from state.disks for the benchmark and space pages and passes
 * it down by reference. The chosen letter belongs to the caller, and drive_picker changes it in
 * place.
 */
#include "tools/tool_pages.h"

#include <imgui.h>

#include <algorithm>

#include "theme/painting.h"
#include "theme/palette.h"
#include "theme/theme.h"

namespace halvorine {

// ---------------------------------------------------------------- lettered volumes

std::optional<LetteredVolume> lettered_volume_from_partition(const Partition& partition) {
    if (!partition.letter) return std::nullopt;
    LetteredVolume volume;
    volume.label = partition.label;
    volume.letter = *partition.letter;
    // The sizes are unsigned, so subtracting a larger used value would wrap to a huge number; the
    // comparison yields 0 instead.
    if (partition.used) volume.free = partition.size > *partition.used ? partition.size - *partition.used : 0;
    return volume;
}

std::optional<LetteredVolume> next_plain_lettered_volume(const Disk& disk, std::size_t& next_partition) {
    while (next_partition < disk.partitions.size()) {
        // The index advances before the letter is tested, so a found partition is not returned
        // twice and an unlettered one is passed over.
        const Partition& partition = disk.partitions[next_partition++];
        if (auto volume = lettered_volume_from_partition(partition)) return volume;
    }
    return std::nullopt;
}

std::optional<LetteredVolume> next_lettered_volume(const std::vector<Disk>& disks, LetteredVolumeCursor& cursor) {
    while (cursor.disk < disks.size()) {
        if (auto volume = next_plain_lettered_volume(disks[cursor.disk], cursor.partition)) return volume;
        ++cursor.disk;
        // The partition index belongs to the disk just finished; without the reset, a walk that
        // passed 4 partitions would skip the first 4 of the next disk.
        cursor.partition = 0;
    }
    return std::nullopt;
}

std::vector<LetteredVolume> lettered_volumes(const std::vector<Disk>& disks) {
    std::vector<LetteredVolume> volumes;
    LetteredVolumeCursor cursor;
    while (auto volume = next_lettered_volume(disks, cursor)) volumes.push_back(std::move(*volume));
    // Volumes that share a letter keep their disk order, so find_volume returns the one met first
    // in the walk.
    std::stable_sort(volumes.begin(), volumes.end(),
                     [](const LetteredVolume& a, const LetteredVolume& b) { return a.letter < b.letter; });
    return volumes;
}

// The pointer refers to an element of the caller's list, so it is valid just as long as that list
// lives unchanged.
const LetteredVolume* find_volume(const std::vector<LetteredVolume>& volumes, char letter) {
    for (const LetteredVolume& volume : volumes)
        if (volume.letter == letter) return &volume;
    return nullptr;
}

// ---------------------------------------------------------------- drive picker (pure)

std::optional<char> default_drive_letter(const std::vector<LetteredVolume>& volumes) {
    if (find_volume(volumes, 'C')) return 'C';
    if (volumes.empty()) return std::nullopt;
    // The front is the lowest letter because lettered_volumes sorts: D, E, F gives D.
    return volumes.front().letter;
}

namespace {

std::string volume_text(char letter, const std::string& label) { return std::string(1, letter) + ": " + label; }

}  // namespace

std::string drive_picker_text(std::optional<char> letter, const std::vector<LetteredVolume>& volumes) {
    if (!letter) return "—";
    if (const LetteredVolume* volume = find_volume(volumes, *letter)) return volume_text(*letter, volume->label);
    // A letter whose volume has gone is still shown, as "E:", rather than replaced by another
    // drive.
    return std::string(1, *letter) + ":";
}

std::vector<std::string> volume_choices(const std::vector<LetteredVolume>& volumes) {
    std::vector<std::string> texts;
    texts.reserve(volumes.size());
    // Texts keep the order of the list, because drive_picker uses one index for both.
    for (const LetteredVolume& volume : volumes) texts.push_back(volume_text(volume.letter, volume.label));
    return texts;
}

// ---------------------------------------------------------------- drawing

void drive_picker(const char* id, std::optional<char>& letter, const std::vector<LetteredVolume>& volumes) {
    // This runs before the preview is built, so the default shows in the same frame. An empty list
    // leaves the letter unset, and it is tried again on the next call.
    if (!letter) letter = default_drive_letter(volumes);

    const std::string preview = drive_picker_text(letter, volumes);
    // ImGui hides the text after "##" but still uses it for the widget's identity.
    const std::string combo_id = std::string("##") + id;
    ImGui::SetNextItemWidth(180.0f * ui_scale());
    // The preview is drawn as plain text, never read as a format.
    if (!begin_combo(combo_id.c_str(), preview.c_str())) return;
    const std::vector<std::string> texts = volume_choices(volumes);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The rows share the label "##volume", so the index is what gives them distinct ids.
        ImGui::PushID(int(i));
        const bool selected = letter && *letter == volumes[i].letter;
        // Labels come from the disks: the selectable gets its own id and the
        // text is written over it unformatted.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        if (ImGui::Selectable("##volume", selected, 0, ImVec2(0.0f, ImGui::GetTextLineHeight())))
            letter = volumes[i].letter;
        ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), texts[i].data(),
                                            texts[i].data() + texts[i].size());
        // This refers to the last item submitted, so it must follow the Selectable; AddText draws
        // without submitting an item.
        if (selected) ImGui::SetItemDefaultFocus();
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

void draw_tab_header(std::string_view title, std::string_view subtitle) {
    push_font(bold_font(18.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, im_vec4(palette::accent_blue));
    // A string_view need not end in a null character, so the end pointer is passed as well.
    ImGui::TextUnformatted(title.data(), title.data() + title.size());
    ImGui::PopStyleColor();
    pop_font();
    push_text_style(TextStyle::Body);
    ImGui::PushStyleColor(ImGuiCol_Text, im_vec4(palette::secondary_text));
    ImGui::TextUnformatted(subtitle.data(), subtitle.data() + subtitle.size());
    ImGui::PopStyleColor();
    pop_font();
    ImGui::Dummy(ImVec2(0.0f, 8.0f * ui_scale()));
}

namespace {

void draw_manual_page(AppState& state) {
    draw_tab_header("Manual", "Como usar o Halvorine.");
    if (begin_scroll_area("##manual-scroll", ImVec2(0.0f, 0.0f))) draw_manual_sections(state);
    // The scroll area is ended whether or not its contents were drawn, unlike the combo, which is
    // ended just when it opened.
    end_scroll_area();
}

void draw_recovery_page(AppState& state) {
    draw_tab_header("Recuperar dados", "Escolha de onde recuperar arquivos excluídos.");
    ImGui::PushStyleColor(ImGuiCol_Text, im_vec4(palette::warning_amber));
    ImGui::TextUnformatted(
        "A recuperação de arquivos ainda não está disponível nesta versão. Nenhuma varredura é feita.");
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(0.0f, 4.0f * ui_scale()));
    ImGui::TextUnformatted("Se você perdeu arquivos, evite gravar novos dados na unidade afetada.");
    ImGui::Dummy(ImVec2(0.0f, 12.0f * ui_scale()));
    if (begin_scroll_area("##recovery-scroll", ImVec2(0.0f, 0.0f))) draw_recovery_disk_list(state);
    end_scroll_area();
}

}  // namespace

void draw_tool_tab(AppState& state, Viewport& viewport, ToolTab tab) {
    // The other cases return, so the recovery page below the switch is reached by DataRecovery or
    // by a value without a case.
    switch (tab) {
        case ToolTab::Partitions:
            return;
        case ToolTab::Benchmark:
            draw_benchmark_page(state, lettered_volumes(state.disks));
            return;
        case ToolTab::SpaceAnalyser:
            draw_space_page(state, viewport, lettered_volumes(state.disks));
            return;
        case ToolTab::Manual:
            draw_manual_page(state);
            return;
        case ToolTab::DataRecovery:
            break;
    }
    draw_recovery_page(state);
}

}  // namespace halvorine
