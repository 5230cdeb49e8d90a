/*
 * Guards the queue with a trial run and a yes-or-no question. An operation that passes the trial
 * is kept in the dialog, each draw turns that dialog into a view, and a click becomes the outcome
 * handed back to the host.
 */
#include "dialogs/queue_confirm.h"

#include <utility>

#include "dialogs/bodies.h"
#include "dialogs/chrome.h"
#include "main/app_state.h"
#include "ops/apply.h"

namespace halvorine {

std::optional<std::string> open_queue_confirmation(AppState& state, std::string_view title, std::string question,
                                                   Operation operation) {
    std::vector<Disk> trial = state.planned;
    if (auto refusal = apply_operation(operation, trial)) return refusal;
    state.dialog.reset();
    // The title is copied only after the old dialog is gone, so it must not view text which that
    // dialog owned.
    state.dialog = QueueConfirmDialog{std::string(title), std::move(question), std::move(operation)};
    return std::nullopt;
}

QueueConfirmView queue_confirm_view(const QueueConfirmDialog& dialog) {
    return {dialog.question, queue_confirm_warning, {{"Sim", true, true}, {"Não", false, true}}};
}

DialogOutcome queue_confirm_click(const QueueConfirmDialog& dialog, std::optional<std::size_t> button) {
    if (!button) return {};
    // Indexes follow the button order set in queue_confirm_view; reordering one means changing the
    // other.
    if (*button == 0) return DialogOutcome::Queue{dialog.operation};
    return DialogOutcome::Close{};
}

// The close button and Escape are the host's: they close the window as "Não" does.
void draw_queue_confirm_dialog(float width, QueueConfirmDialog& dialog, DialogOutcome& outcome) {
    const QueueConfirmView view = queue_confirm_view(dialog);
    plain_label(view.question);
    warning_label(view.warning);
    const auto clicked = dialog_buttons(body_width(width), view.buttons);
    if (clicked) outcome = queue_confirm_click(dialog, clicked);
}

}  // namespace halvorine
