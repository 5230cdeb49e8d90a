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

void draw_queue_confirm_dialog(float width, QueueConfirmDialog&, DialogOutcome& outcome) {
    leave_button(width, "Cancelar", true, outcome);
}

void draw_resize_dialog(float width, ResizeDialog&, const AppState&, DialogOutcome& outcome) {
    leave_button(width, "Cancelar", true, outcome);
}

void draw_create_dialog(float width, CreateDialog&, const NewPartitionInputs&, DialogOutcome& outcome) {
    leave_button(width, "Cancelar", true, outcome);
}

void draw_format_dialog(float width, FormatDialog&, DialogOutcome& outcome) {
    leave_button(width, "Cancelar", true, outcome);
}

void draw_letter_dialog(float width, LetterDialog&, const LetterInputs&, DialogOutcome& outcome) {
    leave_button(width, "Cancelar", true, outcome);
}

void draw_label_dialog(float width, LabelDialog&, FileSystemKind, DialogOutcome& outcome) {
    leave_button(width, "Cancelar", true, outcome);
}

void draw_split_dialog(float width, SplitDialog&, const NewPartitionInputs&, DialogOutcome& outcome) {
    leave_button(width, "Cancelar", true, outcome);
}

void draw_merge_dialog(float width, MergeDialog&, const AppState&, DialogOutcome& outcome) {
    leave_button(width, "Cancelar", true, outcome);
}

void draw_wipe_dialog(float width, WipeDialog&, DialogOutcome& outcome) {
    leave_button(width, "Cancelar", true, outcome);
}

void draw_properties_dialog(float width, const PropertiesInputs&, DialogOutcome& outcome) {
    leave_button(width, "Fechar", true, outcome);
}

void draw_copy_wizard(float width, CopyWizard&, const CopyWizardInputs&, DialogOutcome& outcome) {
    leave_button(width, "Cancelar", true, outcome);
}

void draw_recovery_wizard(float width, RecoveryWizard&, const std::vector<Disk>&, DialogOutcome& outcome) {
    leave_button(width, "Cancelar", true, outcome);
}

void draw_surface_test_window(float width, SurfaceTestDialog&, bool, DialogOutcome& outcome) {
    leave_button(width, "Fechar", true, outcome);
}

void draw_check_window(float width, CheckDialog&, bool, DialogOutcome& outcome) {
    leave_button(width, "Fechar", true, outcome);
}

void draw_media_creator(float width, MediaCreatorDialog&, DialogOutcome& outcome) {
    leave_button(width, "Fechar", true, outcome);
}

void draw_apply_dialog(float width, ApplyConfirmDialog&, AppState&, Viewport&, DialogOutcome& outcome) {
    leave_button(width, "Cancelar", true, outcome);
}

void draw_execution_window(float width, ExecutionDialog&, bool running, DialogOutcome& outcome) {
    // Closing releases the job's handle, which asks the run to stop: only
    // once it has ended.
    leave_button(width, "Fechar", !running, outcome);
}

void draw_simulation_dialog(float width, SimulationDialog&, const AppState&, bool& cancel) {
    if (dialog_buttons(body_width(width), {{"Cancelar", true, true}})) cancel = true;
}

}  // namespace halvorine
