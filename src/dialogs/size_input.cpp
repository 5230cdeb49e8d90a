/*
 * Lays out form rows one at a time: a caption cell on the left, then a text field, radio pair,
 * combo box, drag value or plain text, most of them editing the caller's variable in place.
 * begin_row paints the caption, leaves the cursor on the same line and returns the row's top edge,
 * which centre_on_cell needs to shift the widget down before it is submitted. Sizes are kept in
 * logical points and multiplied by ui_scale() on their way to ImGui. The combo rows share one
 * template and differ in their entries and value type.
 */
#include "dialogs/size_input.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "dialogs/partition_dialogs_model.h"
#include "disks/model.h"
#include "disks/names.h"
#include "ops/describe.h"
#include "theme/painting.h"
#include "theme/palette.h"
#include "theme/theme.h"

namespace halvorine {

namespace {

constexpr float caption_width = 190.0f;
constexpr float caption_height = 24.0f;
constexpr float picker_width = 200.0f;
constexpr float size_field_width = 130.0f;
// size_row divides this by the scale because the drag is measured in pixels: at scale 2 a pixel
// moves 32 MiB, so a logical point still moves 64.
constexpr float drag_mib_per_point = 64.0f;

// Draws the caption cell and leaves the cursor at the widget's place. Returns
// the row's top edge, for widgets that centre themselves on the cell.
float begin_row(std::string_view caption) {
    const float s = ui_scale();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float cell_h = caption_height * s;
    // Rounded down to a whole pixel to keep the glyphs sharp: a 13 pixel line in a 24 pixel cell
    // at y = 100 starts at 105, not 105.5.
    const float text_y = std::floor(at.y + (cell_h - ImGui::GetTextLineHeight()) * 0.5f);
    // Painting into the draw list does not move the layout cursor, so the Dummy below has to claim
    // the cell. The end pointer is passed because a string_view need not end in a zero byte.
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(at.x, text_y),
                                        ImGui::GetColorU32(ImGuiCol_Text), caption.data(),
                                        caption.data() + caption.size());
    ImGui::Dummy(ImVec2(caption_width * s, cell_h));
    ImGui::SameLine(0.0f, 0.0f);
    return at.y;
}

// Moves the cursor down so that an item `height` high sits in the middle of
// the caption cell (or at its top when it is taller).
void centre_on_cell(float row_top, float height) {
    // At scale 1 a 19 pixel frame gives 2.5, floored to 2; a 30 pixel item would give -3, which
    // becomes 0 so that it does not climb into the row above.
    const float offset = std::max(0.0f, std::floor((caption_height * ui_scale() - height) * 0.5f));
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, row_top + offset));
}

// T needs == to find the current entry and assignment to take the picked one; `value` stays
// untouched until an entry is clicked.
template <class T>
void picker_row(std::string_view caption, const char* id, const std::string& preview,
                const std::vector<PickerEntry<T>>& entries, T& value) {
    const float top = begin_row(caption);
    centre_on_cell(top, ImGui::GetFrameHeight());
    ImGui::SetNextItemWidth(picker_width * ui_scale());
    // EndCombo may be called only after a begin that returned true, so a closed list leaves here.
    if (!begin_combo(id, preview.c_str())) return;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool selected = entries[i].value == value;
        // The index serves as id, so two entries with the same text would still be told apart.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(entries[i].text.c_str(), selected)) value = entries[i].value;
        // Opens the list with the current entry in focus instead of at the top.
        if (selected) ImGui::SetItemDefaultFocus();
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

// The label field's own buffer is the payload string; the edit step takes
// back what went past the character limit.
struct LabelEdit {
    std::string* text = nullptr;
    std::uint32_t limit = 0;
    // Characters in the label before this frame's edit, so the edit step can tell a text that was
    // already too long from one that has just grown.
    std::size_t count_before = 0;
};

int label_callback(ImGuiInputTextCallbackData* data) {
    auto* edit = static_cast<LabelEdit*>(data->UserData);
    // ImGui asks for room for the new length. Resizing may move the string's storage, so Buf has
    // to be pointed at it again or ImGui would go on writing to the old block.
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        edit->text->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = edit->text->data();
    } else if (data->EventFlag == ImGuiInputTextFlags_CallbackEdit) {
        const std::string now(data->Buf, static_cast<std::size_t>(data->BufTextLen));
        const auto [from, to] = label_edit_excess(now, static_cast<std::size_t>(data->CursorPos), edit->limit,
                                                  edit->count_before);
        // DeleteChars takes byte positions, not characters, and also corrects the cursor and text
        // length that ImGui holds.
        if (to > from) data->DeleteChars(static_cast<int>(from), static_cast<int>(to - from));
    }
    return 0;
}

}  // namespace

void label_row(std::string_view caption, std::string& label, std::uint32_t limit) {
    const float top = begin_row(caption);
    centre_on_cell(top, ImGui::GetFrameHeight());
    ImGui::SetNextItemWidth(picker_width * ui_scale());
    // Counted before the field runs, since the callback changes the label during the call. `edit`
    // can live on the stack because the callback runs inside that call.
    LabelEdit edit{&label, limit, utf8_character_count(label)};
    // capacity() leaves out the terminating zero while ImGui's buffer size includes it, hence the
    // + 1: a capacity of 15 is passed as 16.
    text_field("##label", label.data(), label.capacity() + 1,
                     ImGuiInputTextFlags_CallbackResize | ImGuiInputTextFlags_CallbackEdit, label_callback, &edit);
}

void create_as_row(std::string_view caption, bool& logical) {
    const float top = begin_row(caption);
    centre_on_cell(top, ImGui::GetFrameHeight());
    // Both buttons read the same flag, so exactly one is marked, and a click on the first is
    // already seen by the second in this frame.
    if (radio_button("Primária", !logical)) logical = false;
    ImGui::SameLine();
    if (radio_button("Lógica", logical)) logical = true;
}

void letter_row(std::string_view caption, std::optional<char>& letter, const std::vector<char>& letters) {
    picker_row(caption, "##letter", drive_letter_text(letter), drive_letter_choices(letters), letter);
}

void file_system_row(std::string_view caption, FileSystemKind& file_system) {
    picker_row(caption, "##fs", file_system_display_name(file_system), file_system_choices(), file_system);
}

void cluster_row(std::string_view caption, std::uint32_t& cluster_size) {
    picker_row(caption, "##cluster", cluster_size_text(cluster_size), cluster_size_choices(), cluster_size);
}

void size_row(std::string_view caption, std::uint64_t& value, std::uint64_t lower, std::uint64_t upper,
              bool& changed) {
    const float s = ui_scale();
    const float top = begin_row(caption);
    centre_on_cell(top, ImGui::GetFrameHeight());
    // Several size rows share a body: the caption tells them apart.
    ImGui::PushID(caption.data(), caption.data() + caption.size());
    const double mib_bytes = static_cast<double>(MiB);
    double mib = static_cast<double>(value) / mib_bytes;
    const double low = static_cast<double>(lower) / mib_bytes;
    // When `upper` is below `lower` the range shrinks to the single value `lower` instead of
    // turning inside out: limits of 8 and 5 MiB give 8 to 8.
    const double high = static_cast<double>(std::max(lower, upper)) / mib_bytes;
    ImGui::SetNextItemWidth(size_field_width * s);
    // The bytes are written back only after an edit. Converting on every frame could let rounding
    // alter a size nobody touched.
    if (drag_value("##size", &mib, drag_mib_per_point / s, low, high, "%.2f MB")) {
        value = size_entry_bytes(mib, lower, upper);
        changed = true;
    }
    ImGui::PopID();
    ImGui::SameLine();
    // Formatted after the edit, so the text beside the field already shows this frame's value.
    const std::string shown = format_size(value);
    ImGui::PushStyleColor(ImGuiCol_Text, im_vec4(palette::secondary_text));
    ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
    ImGui::PopStyleColor();
}

void value_row(std::string_view caption, std::string_view text) {
    const float top = begin_row(caption);
    // Plain text has no frame around it, so it is centred by its line height rather than the frame
    // height.
    centre_on_cell(top, ImGui::GetTextLineHeight());
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

void error_label(std::string_view text) {
    ImGui::PushStyleColor(ImGuiCol_Text, im_vec4(palette::error_red));
    // Unformatted output keeps a percent sign in the text from being read as a format.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
}

}  // namespace halvorine
