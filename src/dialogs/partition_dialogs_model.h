// What the create, format, letter, label and wipe dialogs show and what their
// buttons do, as plain values; and the picker lists and the field rules that
// the other operation dialogs share. Pure: nothing here draws or reads the
// application state, and no check edits the payload it looks at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/dialog.h"
#include "dialogs/inputs.h"
#include "ops/operation.h"

namespace halvorine {

// One entry of a combo box: what it reads and the value choosing it stores.
template <class T>
struct PickerEntry {
    std::string text;
    T value{};
    bool operator==(const PickerEntry&) const = default;
};

std::vector<PickerEntry<std::uint32_t>> cluster_size_choices();
// "Nenhuma" first, then the letters in the order given.
std::vector<PickerEntry<std::optional<char>>> drive_letter_choices(const std::vector<char>& letters);
std::vector<PickerEntry<FileSystemKind>> file_system_choices();

// What the closed combo boxes show for a value.
std::string cluster_size_text(std::uint32_t cluster_size);  // "Padrão" for 0, else "{KiB} KB"
std::string drive_letter_text(std::optional<char> letter);  // "Nenhuma", or "E:"

// The size entry works in MiB; the stored byte count is the typed or dragged
// value taken to the nearest byte and held inside [lower, max(lower, upper)].
// A NaN or negative entry counts as 0, so it lands on `lower`.
std::uint64_t size_entry_bytes(double mib, std::uint64_t lower, std::uint64_t upper);

// The label field accepts no new character once the text holds `limit`
// characters; a longer text already there (the file system was switched to
// one with a smaller limit) stays and may still be shortened. After an edit
// that left `text` with the cursor at byte `cursor`, this is the byte range
// to remove again: the newest characters, which sit just before the cursor.
// `count_before` is the number of characters before the edit. An empty
// range when the edit is allowed.
std::pair<std::size_t, std::size_t> label_edit_excess(const std::string& text, std::size_t cursor,
                                                      std::uint32_t limit, std::size_t count_before);
std::size_t utf8_character_count(const std::string& text);

// The preset of a letter dialog: the partition's letter, else the first
// assignable letter, else none.
std::optional<char> letter_for_new_volume(std::optional<char> given, const std::vector<char>& assignable);

// ---------------------------------------------------------------- create

struct CreateView {
    std::uint32_t label_limit = 0;
    bool show_create_as = false;
    std::vector<PickerEntry<std::optional<char>>> letters;
    std::uint64_t bar_minimum = 0;  // the smallest size the resize bar allows
    std::uint64_t size_lower = 0;   // the size row's limits
    std::uint64_t size_upper = 0;
    std::optional<std::string> error;  // shown in error red
    bool ok_enabled = false;
};
CreateView create_view(const CreateDialog& dialog, const NewPartitionInputs& inputs);
// `ok`: true for "OK", false for "Cancelar", none when neither was clicked.
DialogOutcome create_click(const CreateDialog& dialog, const NewPartitionInputs& inputs, std::optional<bool> ok);

// ---------------------------------------------------------------- format

struct FormatView {
    std::uint32_t label_limit = 0;
    std::string warning;
    std::optional<std::string> error;
    bool ok_enabled = false;
};
FormatView format_view(const FormatDialog& dialog);
DialogOutcome format_click(const FormatDialog& dialog, std::optional<bool> ok);

// ---------------------------------------------------------------- letter

struct LetterView {
    std::vector<PickerEntry<std::optional<char>>> letters;
    std::string warning;
    bool ok_enabled = false;  // only for a change of letter
};
LetterView letter_view(const LetterDialog& dialog, const LetterInputs& inputs);
DialogOutcome letter_click(const LetterDialog& dialog, const LetterInputs& inputs, std::optional<bool> ok);

// ---------------------------------------------------------------- label

struct LabelView {
    std::uint32_t label_limit = 0;
    std::optional<std::string> error;
    bool ok_enabled = false;
};
LabelView label_view(const LabelDialog& dialog, FileSystemKind file_system);
DialogOutcome label_click(const LabelDialog& dialog, FileSystemKind file_system, std::optional<bool> ok);

// ---------------------------------------------------------------- wipe

struct WipeView {
    std::string prompt;
    std::vector<PickerEntry<WipeMethod>> methods;  // the radio buttons, in order
    std::string warning;
};
WipeView wipe_view();
// A disk target builds WipeDisk whatever the method; whether that method can
// really run is decided when the plan is built.
DialogOutcome wipe_click(const WipeDialog& dialog, std::optional<bool> ok);

}  // namespace halvorine
