// The bodies of the format, drive-letter, label and wipe dialogs. What each
// shows and what "OK" builds come from partition_dialogs_model.h; the drawing
// only lays those out, and the checks see the edits of the same frame.
#include <imgui.h>

#include "dialogs/bodies.h"
#include "dialogs/chrome.h"
#include "dialogs/partition_dialogs_model.h"
#include "dialogs/size_input.h"
#include "ops/rules.h"
#include "theme/painting.h"

namespace halvorine {

void draw_format_dialog(float width, FormatDialog& dialog, DialogOutcome& outcome) {
    // The limit is read before the file system row runs, so it goes by the choice the last frame
    // left; the view built below already has the new one.
    label_row("Rótulo da partição:", dialog.label, format_view(dialog).label_limit);
    file_system_row("Sistema de arquivos:", dialog.file_system);
    cluster_row("Tamanho do cluster:", dialog.cluster_size);
    const FormatView view = format_view(dialog);
    warning_label(view.warning);
    if (view.error) error_label(*view.error);
    const std::optional<bool> ok = ok_cancel_buttons(body_width(width), view.ok_enabled);
    // An empty result means no button was clicked, and the outcome is left alone so the dialog
    // stays open.
    if (ok) outcome = format_click(dialog, ok);
}

void draw_letter_dialog(float width, LetterDialog& dialog, const LetterInputs& inputs, DialogOutcome& outcome) {
    letter_row("Letra da unidade:", dialog.letter, inputs.letters);
    // Built after the letter row, so the warning and the state of "OK" match the letter just
    // picked.
    const LetterView view = letter_view(dialog, inputs);
    warning_label(view.warning);
    const std::optional<bool> ok = ok_cancel_buttons(body_width(width), view.ok_enabled);
    if (ok) outcome = letter_click(dialog, inputs, ok);
}

void draw_label_dialog(float width, LabelDialog& dialog, FileSystemKind file_system, DialogOutcome& outcome) {
    // The file system comes from the host, as this dialog stores only the partition and its label.
    label_row("Rótulo da partição:", dialog.label, file_system_label_limit(file_system));
    const LabelView view = label_view(dialog, file_system);
    if (view.error) error_label(*view.error);
    const std::optional<bool> ok = ok_cancel_buttons(body_width(width), view.ok_enabled);
    if (ok) outcome = label_click(dialog, file_system, ok);
}

void draw_wipe_dialog(float width, WipeDialog& dialog, DialogOutcome& outcome) {
    // The view takes no dialog: prompt, methods and warning are the same for a partition and a
    // whole disk.
    const WipeView view = wipe_view();
    plain_label(view.prompt);
    for (const PickerEntry<WipeMethod>& method : view.methods)
        if (radio_button(method.text.c_str(), dialog.method == method.value)) dialog.method = method.value;
    warning_label(view.warning);
    // "OK" is enabled at all times because one of the offered methods is the only value edited
    // here, and there is no text to check.
    const std::optional<bool> ok = ok_cancel_buttons(body_width(width), true);
    if (ok) outcome = wipe_click(dialog, ok);
}

}  // namespace halvorine
