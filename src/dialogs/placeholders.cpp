// Bodies whose screens are not built yet. Each shows only the button that
// leaves the window, so every kind can already be opened, hosted and closed;
// each function is replaced whole by the kind's own screen.
#include "dialogs/bodies.h"
#include "dialogs/chrome.h"
#include "main/app_state.h"
#include "main/viewport.h"

namespace halvorine {

namespace {

void leave_button(float width, const char* text, bool enabled, DialogOutcome& outcome) {
    if (dialog_buttons(body_width(width), {{text, true, enabled}})) outcome = DialogOutcome::Close{};
}

}  // namespace

void draw_copy_wizard(float width, CopyWizard&, const CopyWizardInputs&, DialogOutcome& outcome) {
    leave_button(width, "Cancelar", true, outcome);
}

}  // namespace halvorine
