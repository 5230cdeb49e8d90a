// The create dialog's body: the rows of the new partition's values, then its
// checks, then the buttons. What it shows and what "OK" builds come from
// partition_dialogs_model.h; the drawing only lays those out.
#include "dialogs/bodies.h"
#include "dialogs/chrome.h"
#include "dialogs/partition_dialogs_model.h"
#include "dialogs/resize_bar.h"
#include "dialogs/size_input.h"
#include "disks/model.h"

namespace halvorine {

void draw_create_dialog(float width, CreateDialog& dialog, const NewPartitionInputs& inputs, DialogOutcome& outcome) {
    const CreateView before = create_view(dialog, inputs);
    label_row("Rótulo da partição:", dialog.label, before.label_limit);
    if (before.show_create_as) create_as_row("Criar como:", dialog.logical);
    letter_row("Letra da unidade:", dialog.letter, inputs.letters);
    file_system_row("Sistema de arquivos:", dialog.file_system);

    // The new partition has no used part; its start may move anywhere in the area.
    resize_bar(body_width(width), dialog.area_start, dialog.area_end, dialog.offset, dialog.size,
               create_view(dialog, inputs).bar_minimum, true, 0);

    bool size_changed = false;
    const CreateView limits = create_view(dialog, inputs);
    size_row("Tamanho da partição:", dialog.size, limits.size_lower, limits.size_upper, size_changed);

    // The checks and "OK" see this frame's edits.
    const CreateView view = create_view(dialog, inputs);
    if (view.error) error_label(*view.error);
    const std::optional<bool> ok = ok_cancel_buttons(body_width(width), view.ok_enabled);
    if (ok) outcome = create_click(dialog, inputs, ok);
}

}  // namespace halvorine
