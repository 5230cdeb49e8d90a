/*
 * Derives the check window's output and buttons from the dialog's job, and applies a click by
 * closing the window or replacing that job. The click is judged by the view as drawn, not by the
 * job's state at that moment.
 */
#include <utility>

#include "dialogs/check_window.h"

namespace halvorine {

CheckWindowView check_window_view(const CheckDialog& dialog, bool demo_shown) {
    CheckWindowView view;
    // A handle without a job counts as none: no spinner, no output.
    const bool has_job = dialog.job.has_value() && dialog.job->has_job();
    view.running = has_job && dialog.job->is_running();
    if (has_job && !view.running) view.output = dialog.job->read([](const CheckState& state) { return state.text; });
    // In sample mode the letters are the samples', not this machine's.
    view.buttons = {{"Verificar", true, !view.running && !demo_shown}, {"Fechar", false, true}};
    return view;
}

DialogOutcome check_window_click(CheckDialog& dialog, const CheckWindowView& view,
                                 std::optional<std::size_t> button, const CheckJobStarter& start) {
    const std::optional<std::size_t> entry = accepted_click(view.buttons, button);
    if (!entry) return {};
    if (*entry == 1) return DialogOutcome::Close{};
    // The new job starts before the old one is released, so if starting throws, the dialog still
    // holds the previous job.
    JobHandle<CheckState> fresh = start(dialog.letter);
    release_check_job(dialog.job);
    dialog.job = std::move(fresh);
    return {};
}

DialogOutcome check_window_click(CheckDialog& dialog, const CheckWindowView& view,
                                 std::optional<std::size_t> button) {
    return check_window_click(dialog, view, button, [](char letter) { return start_check_job(letter); });
}

}  // namespace halvorine
