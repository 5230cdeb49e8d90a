// The copy wizard's body: a source page, a destination page and a review
// that tries the operation on a copy of the planned layout. What each page
// offers, builds and allows comes from copy_wizard_model.h; this only lays it
// out and hands the clicks back.
#include <imgui.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/bodies.h"
#include "dialogs/chrome.h"
#include "dialogs/copy_wizard_model.h"
#include "dialogs/size_input.h"
#include "theme/painting.h"
#include "theme/theme.h"

namespace halvorine {

namespace {

constexpr float picker_max_height = 300.0f;
constexpr float space_before_buttons = 24.0f;

float font_pixels(const FontChoice& choice) { return choice.font ? choice.size : ImGui::GetFontSize(); }

// Entries are told apart by their whole pick, the 64-bit entry id included.
void push_pick_id(const CopyPick& pick) {
    ImGui::PushID(static_cast<int>(pick.disk));
    ImGui::PushID(static_cast<int>(pick.kind));
    const auto* bytes = reinterpret_cast<const char*>(&pick.id);
    ImGui::PushID(bytes, bytes + sizeof pick.id);
}

void pop_pick_id() {
    ImGui::PopID();
    ImGui::PopID();
    ImGui::PopID();
}

// A scroll area as high as its rows need, up to the maximum. The entries'
// texts come from the disks, so each selectable has an id of its own and its
// text is painted over it unformatted. Returns the entry clicked.
std::optional<CopyPick> picker(float content_px, const std::vector<CopyPickerRow>& rows) {
    if (rows.empty()) return std::nullopt;
    const FontChoice heading_font = bold_font(12.0f);
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    float needed = spacing * static_cast<float>(rows.size() - 1);
    for (const CopyPickerRow& row : rows)
        needed += row.value ? ImGui::GetTextLineHeight() : font_pixels(heading_font);
    const float height = std::max(1.0f, std::min(picker_max_height * ui_scale(), needed));

    std::optional<CopyPick> clicked;
    begin_scroll_area("##copy-picker", ImVec2(content_px, height));
    for (const CopyPickerRow& row : rows) {
        if (!row.value) {
            push_font(heading_font);
            ImGui::TextUnformatted(row.text.data(), row.text.data() + row.text.size());
            pop_font();
            continue;
        }
        push_pick_id(*row.value);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        if (ImGui::Selectable("##copy-pick", row.selected)) clicked = *row.value;
        ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), row.text.data(),
                                            row.text.data() + row.text.size());
        pop_pick_id();
    }
    end_scroll_area();
    return clicked;
}

}  // namespace

void draw_copy_wizard(float width, CopyWizard& wizard, const CopyWizardInputs& inputs, DialogOutcome& outcome) {
    const float s = ui_scale();
    propose_copy_size(wizard, inputs);
    const CopyWizardView before = copy_wizard_view(wizard, inputs);

    heading_label(before.heading);
    if (const std::optional<CopyPick> clicked = picker(body_width(width) * s, before.picker))
        choose_copy_pick(wizard, before.page, *clicked);
    if (before.show_fit_choice) {
        if (radio_button("Ajustar partições ao disco inteiro", wizard.fit_to_disk)) wizard.fit_to_disk = true;
        if (radio_button("Copiar sem redimensionar", !wizard.fit_to_disk)) wizard.fit_to_disk = false;
    }
    if (before.warning) warning_label(*before.warning);
    if (before.size) {
        bool changed = false;
        size_row("Tamanho no destino:", wizard.destination_size, before.size->lower, before.size->upper, changed);
    }

    // The trial, the buttons and "Concluir" see this frame's edits.
    const CopyWizardView view = copy_wizard_view(wizard, inputs);
    if (view.refusal) error_label(*view.refusal);
    ImGui::Dummy(ImVec2(0.0f, space_before_buttons * s));
    DialogOutcome click = copy_wizard_click(wizard, view, dialog_buttons(body_width(width), view.buttons));
    if (!click.is_nothing()) outcome = std::move(click);
}

}  // namespace halvorine
