// The resize, split and merge bodies: they lay out what resize_model.h works
// out and hand the button clicks back to it.
#include <imgui.h>

#include "dialogs/bodies.h"
#include "dialogs/chrome.h"
#include "dialogs/resize_bar.h"
#include "dialogs/resize_model.h"
#include "dialogs/size_input.h"
#include "main/app_state.h"
#include "theme/painting.h"

namespace halvorine {

namespace {

// Bytes in a size row; true when the user changed them this frame.
bool edit_size_row(const SizeRowView& row, std::uint64_t& bytes) {
    bool changed = false;
    bytes = row.value;
    size_row(row.caption, bytes, row.lower, row.upper, changed);
    return changed;
}

void push_id_u64(std::uint64_t value) {
    const auto* bytes = reinterpret_cast<const char*>(&value);
    ImGui::PushID(bytes, bytes + sizeof value);
}

}  // namespace

void draw_resize_dialog(float width, ResizeDialog& dialog, const AppState& state, DialogOutcome& outcome) {
    ImGui::PushID("resize");
    const ResizeView bar_view = resize_view(dialog, state.planned);
    hint_label(bar_view.hint);
    resize_bar(body_width(width), dialog.lower, dialog.upper, dialog.offset, dialog.size, dialog.minimum, dialog.can_move,
               bar_view.bar_used);

    // Each row reads the values as the rows above left them this frame.
    std::uint64_t bytes = 0;
    const ResizeView before_view = resize_view(dialog, state.planned);
    if (before_view.before) {
        if (edit_size_row(*before_view.before, bytes)) set_unallocated_before(dialog, bytes);
    } else if (before_view.unmovable_hint) {
        hint_label(*before_view.unmovable_hint);
    }
    const ResizeView size_view = resize_view(dialog, state.planned);
    if (edit_size_row(size_view.size, bytes)) dialog.size = bytes;
    const ResizeView after_view = resize_view(dialog, state.planned);
    if (edit_size_row(after_view.after, bytes)) set_unallocated_after(dialog, bytes);

    const ResizeView view = resize_view(dialog, state.planned);
    hint_label(view.limits_hint);
    const std::optional<bool> ok = ok_cancel_buttons(body_width(width), view.ok_enabled);
    ImGui::PopID();
    if (ok) outcome = resize_click(dialog, state.planned, ok);
}

void draw_split_dialog(float width, SplitDialog& dialog, const NewPartitionInputs& inputs, DialogOutcome& outcome) {
    ImGui::PushID("split");
    std::uint64_t start = 0;
    resize_bar(body_width(width), 0, dialog.partition_size, start, dialog.kept, dialog.minimum, false, 0);

    std::uint64_t bytes = 0;
    if (edit_size_row(split_view(dialog, inputs).kept, bytes)) dialog.kept = bytes;
    if (edit_size_row(split_view(dialog, inputs).new_part, bytes)) set_new_part_size(dialog, bytes);
    letter_row("Letra da unidade:", dialog.letter, inputs.letters);

    const std::optional<bool> ok = ok_cancel_buttons(body_width(width), true);
    ImGui::PopID();
    if (ok) outcome = split_click(dialog, inputs, ok);
}

void draw_merge_dialog(float width, MergeDialog& dialog, const AppState& state, DialogOutcome& outcome) {
    ImGui::PushID("merge");
    const MergeView view = merge_view(dialog, state.planned);
    value_row("Partição de destino:", view.target ? *view.target : std::string());
    plain_label(view.prompt);
    for (const auto& [id, text] : dialog.choices) {
        push_id_u64(id);
        // The text may hold a disk's label: it is drawn beside the button,
        // never used as the button's label.
        if (radio_button("##choice", dialog.chosen == id)) dialog.chosen = id;
        ImGui::SameLine();
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
        if (ImGui::IsItemClicked()) dialog.chosen = id;
        ImGui::PopID();
    }
    warning_label(view.warning);

    const std::optional<bool> ok = ok_cancel_buttons(body_width(width), true);
    ImGui::PopID();
    if (ok) outcome = merge_click(dialog, ok);
}

}  // namespace halvorine
