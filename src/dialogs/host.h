// The dialog host: once per frame it takes the dialog out of the application
// state, shows it in the one modal window, and applies what its body reported.
// A dialog stored straight into the slot during the frame wins over the
// outcome; a refused operation becomes a message.
#pragma once

#include "dialogs/dialog.h"

namespace halvorine {

struct AppState;
struct Viewport;

inline constexpr const char* queue_refusal_title = "Não foi possível adicionar a operação";

// The per-frame host. Call it outside any other window, after the main frame
// and before the repaint pacing.
void host_dialog(AppState& state, Viewport& viewport);

// Inside the modal window the host opened: backdrop, chrome, the kind's
// per-frame inputs, its body and its work after the body. Returns whether the
// user asked to close the window (close button, or Escape on the topmost
// modal). May change the state and write the outcome.
bool show_dialog(AppState& state, Viewport& viewport, Dialog& dialog, DialogOutcome& outcome);

// What the host does with the frame's result: `taken` is the dialog that was
// shown, `close` the result of show_dialog. Needs no window.
void apply_dialog_outcome(AppState& state, Dialog taken, bool close, DialogOutcome outcome);

}  // namespace halvorine
