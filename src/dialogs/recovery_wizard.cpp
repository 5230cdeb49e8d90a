// The partition-recovery wizard's body: four steps, ending in the list of
// free areas a search would look at. It reads the planned list and changes
// nothing but its own payload.
#include <imgui.h>

#include <string>
#include <utility>

#include "dialogs/bodies.h"
#include "dialogs/chrome.h"
#include "dialogs/recovery_wizard_model.h"
#include "theme/painting.h"
#include "theme/theme.h"

namespace halvorine {

namespace {

// A radio button whose text may come from a disk: the button gets its own id
// and the text is written beside it unformatted.
bool text_radio(const char* id, const std::string& text, bool chosen) {
    const bool clicked = radio_button(id, chosen);
    ImGui::SameLine(0.0f, ImGui::GetStyle().ItemInnerSpacing.x);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    return clicked;
}

}  // namespace

void draw_recovery_wizard(float width, RecoveryWizard& wizard, const std::vector<Disk>& disks,
                          DialogOutcome& outcome) {
    const RecoveryView view = recovery_view(wizard, disks);
    heading_label(view.heading);
    if (!view.intro.empty()) plain_label(view.intro);
    for (const RecoveryChoice& choice : view.disks) {
        ImGui::PushID(static_cast<int>(choice.value));
        if (text_radio("##recovery-disk", choice.text, choice.chosen))
            wizard.disk = static_cast<std::uint32_t>(choice.value);
        ImGui::PopID();
    }
    for (const RecoveryChoice& choice : view.areas) {
        ImGui::PushID(static_cast<int>(choice.value));
        if (text_radio("##recovery-area", choice.text, choice.chosen)) wizard.search_area = choice.value;
        ImGui::PopID();
    }
    for (const std::string& line : view.results) plain_label(line);
    if (!view.warning.empty()) warning_label(view.warning);
    ImGui::Dummy(ImVec2(0.0f, 40.0f * ui_scale()));
    DialogOutcome click = recovery_click(wizard, dialog_buttons(body_width(width), view.buttons));
    if (!click.is_nothing()) outcome = std::move(click);
}

}  // namespace halvorine
