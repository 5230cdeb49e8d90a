/*
 * Holds the rules of the partition dialogs apart from their drawing. For a dialog's current
 * values, a view function works out the choices, limits, messages and, where it applies, whether
 * OK is enabled. The matching click function turns the button result into nothing, a close, or a
 * queued operation. Where OK can be disabled, the click function works the view out again from the
 * same arguments, so both must be given the same values within a frame. Nothing is stored between
 * calls.
 */
#include "dialogs/partition_dialogs_model.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "disks/model.h"
#include "disks/names.h"
#include "ops/describe.h"
#include "ops/rules.h"

namespace halvorine {

namespace {

// Unsigned subtraction would wrap to a huge number when b is larger; here 5 and 8 give 0.
std::uint64_t difference_or_zero(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

// In UTF-8 every byte after the first of a character has the top bits 10.
bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

// The common meaning of the OK/Cancelar pair: a disabled "OK" is never taken,
// even if a click on it got this far.
template <class Build>
DialogOutcome ok_cancel_outcome(std::optional<bool> ok, bool ok_enabled, Build&& build) {
    // Three cases: no value means no click, false means cancel and true means OK. The operation is
    // built only after all the checks have passed.
    if (!ok) return {};
    if (!*ok) return DialogOutcome::Close{};
    if (!ok_enabled) return {};
    return DialogOutcome::Queue{Operation{build()}};
}

std::string minimum_size_error(FileSystemKind kind) {
    return file_system_display_name(kind) + " precisa de pelo menos " + format_size(file_system_minimum_size(kind)) +
           ".";
}

}  // namespace

std::vector<PickerEntry<std::uint32_t>> cluster_size_choices() {
    // A value of 0 stands for the default size; the others are in bytes, so 4 becomes 4096 and is
    // shown as "4 KB".
    std::vector<PickerEntry<std::uint32_t>> choices{{"Padrão", 0}};
    for (std::uint32_t kib : {4u, 8u, 16u, 32u, 64u}) choices.push_back({cluster_size_text(kib * 1024), kib * 1024});
    return choices;
}

std::vector<PickerEntry<std::optional<char>>> drive_letter_choices(const std::vector<char>& letters) {
    // The first entry is the choice of no letter, so the list is never empty. The letters keep the
    // order they come in.
    std::vector<PickerEntry<std::optional<char>>> choices{{drive_letter_text(std::nullopt), std::nullopt}};
    for (char letter : letters) choices.push_back({drive_letter_text(letter), letter});
    return choices;
}

std::vector<PickerEntry<FileSystemKind>> file_system_choices() {
    // This is also the order shown to the user. A kind missing here is not offered.
    static constexpr std::array kinds{FileSystemKind::Ntfs, FileSystemKind::Fat32, FileSystemKind::ExFat,
                                      FileSystemKind::Ext4, FileSystemKind::Unformatted};
    std::vector<PickerEntry<FileSystemKind>> choices;
    for (FileSystemKind kind : kinds) choices.push_back({file_system_display_name(kind), kind});
    return choices;
}

std::string cluster_size_text(std::uint32_t cluster_size) {
    // Must come before the division, which would show the default as "0 KB".
    if (cluster_size == 0) return "Padrão";
    return std::to_string(cluster_size / 1024) + " KB";
}

std::string drive_letter_text(std::optional<char> letter) {
    if (!letter) return "Nenhuma";
    return std::string(1, *letter) + ":";
}

std::uint64_t size_entry_bytes(double mib, std::uint64_t lower, std::uint64_t upper) {
    const std::uint64_t bytes = saturating_u64(std::round(mib * static_cast<double>(MiB)));
    // std::clamp needs its upper bound to be no less than the lower one. When the space left is
    // smaller than the lower limit, the upper bound is raised to it and the result is the lower
    // limit.
    return std::clamp(bytes, lower, std::max(lower, upper));
}

// Counts the bytes that start a character: "ção" has 5 bytes and counts as 3.
std::size_t utf8_character_count(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !is_continuation_byte(c); }));
}

std::pair<std::size_t, std::size_t> label_edit_excess(const std::string& text, std::size_t cursor,
                                                      std::uint32_t limit, std::size_t count_before) {
    // A label that was already over the limit before the edit may keep its length but not grow;
    // otherwise the first keystroke would cut old text.
    const std::size_t allowed = std::max<std::size_t>(limit, count_before);
    const std::size_t count = utf8_character_count(text);
    cursor = std::min(cursor, text.size());
    if (count <= allowed) return {cursor, cursor};
    // Returns a byte range to remove, taken from just before the cursor, where new text has just
    // gone in. With a limit of 11, 11 characters before the edit and 13 plain ones after it with
    // the cursor at 5, the excess is 2 and the range is 3 to 5. An empty range means the text
    // fits.
    std::size_t from = cursor;
    for (std::size_t excess = count - allowed; excess > 0 && from > 0; --excess) {
        // Steps back a whole character, so that the cut does not leave half of one behind. The
        // walk stops at the start of the text, even if some excess remains.
        --from;
        while (from > 0 && is_continuation_byte(text[from])) --from;
    }
    return {from, cursor};
}

std::optional<char> letter_for_new_volume(std::optional<char> given, const std::vector<char>& assignable) {
    // A letter already given is kept without checking that it is in the list.
    if (given) return given;
    if (assignable.empty()) return std::nullopt;
    return assignable.front();
}

// ---------------------------------------------------------------- create

CreateView create_view(const CreateDialog& dialog, const NewPartitionInputs& inputs) {
    CreateView view;
    view.label_limit = file_system_label_limit(dialog.file_system);
    view.show_create_as = dialog.is_mbr;
    view.letters = drive_letter_choices(inputs.letters);
    const std::uint64_t minimum = file_system_minimum_size(dialog.file_system);
    // Capped at the length of the area, so the bar is never asked for a minimum larger than the
    // area itself.
    view.bar_minimum = std::min(minimum, difference_or_zero(dialog.area_end, dialog.area_start));
    view.size_lower = MiB;
    // Measured from the partition's offset, not from the start of the area: with an area end of
    // 100 MiB and an offset of 30 MiB, 70 MiB remain. It is 0 once the offset reaches the end.
    view.size_upper = difference_or_zero(dialog.area_end, dialog.offset);
    view.error = check_label(dialog.file_system, dialog.label);
    // Only one message is shown, and a label error goes before a size error.
    if (!view.error && dialog.size < minimum) view.error = minimum_size_error(dialog.file_system);
    view.ok_enabled = !view.error;
    return view;
}

DialogOutcome create_click(const CreateDialog& dialog, const NewPartitionInputs& inputs, std::optional<bool> ok) {
    // The builder copies the dialog's values and takes the id from this frame's inputs.
    return ok_cancel_outcome(ok, create_view(dialog, inputs).ok_enabled, [&] {
        CreatePartition op;
        op.label = dialog.label;
        op.new_id = inputs.new_id;
        op.offset = dialog.offset;
        op.size = dialog.size;
        op.letter = dialog.letter;
        op.disk = dialog.disk;
        op.logical = dialog.logical;
        op.file_system = dialog.file_system;
        return op;
    });
}

// ---------------------------------------------------------------- format

FormatView format_view(const FormatDialog& dialog) {
    FormatView view;
    view.label_limit = file_system_label_limit(dialog.file_system);
    view.warning = "Na execução real, formatar apaga todos os arquivos da partição.";
    // The label is checked against the file system chosen in the dialog, so changing that choice
    // can make the same label valid or invalid.
    view.error = check_label(dialog.file_system, dialog.label);
    view.ok_enabled = !view.error;
    return view;
}

DialogOutcome format_click(const FormatDialog& dialog, std::optional<bool> ok) {
    return ok_cancel_outcome(ok, format_view(dialog).ok_enabled, [&] {
        FormatPartition op;
        op.label = dialog.label;
        op.id = dialog.partition;
        op.disk = dialog.disk;
        // The 0 of the default choice is passed on unchanged.
        op.cluster_size = dialog.cluster_size;
        op.file_system = dialog.file_system;
        return op;
    });
}

// ---------------------------------------------------------------- letter

LetterView letter_view(const LetterDialog& dialog, const LetterInputs& inputs) {
    LetterView view;
    view.letters = drive_letter_choices(inputs.letters);
    view.warning = "Programas que usam a letra antiga podem deixar de funcionar.";
    // OK needs a real change. Two absent letters compare as equal, so choosing none for a
    // partition without a letter keeps it disabled, while going from E to none enables it.
    view.ok_enabled = dialog.letter != inputs.current;
    return view;
}

DialogOutcome letter_click(const LetterDialog& dialog, const LetterInputs& inputs, std::optional<bool> ok) {
    return ok_cancel_outcome(ok, letter_view(dialog, inputs).ok_enabled, [&] {
        ChangeLetter op;
        op.id = dialog.partition;
        op.disk = dialog.disk;
        // May be absent; the operation then carries no letter.
        op.letter = dialog.letter;
        return op;
    });
}

// ---------------------------------------------------------------- label

LabelView label_view(const LabelDialog& dialog, FileSystemKind file_system) {
    LabelView view;
    view.label_limit = file_system_label_limit(file_system);
    view.error = check_label(file_system, dialog.label);
    // Unlike the letter dialog, an unchanged label does not disable OK; only the check counts.
    view.ok_enabled = !view.error;
    return view;
}

DialogOutcome label_click(const LabelDialog& dialog, FileSystemKind file_system, std::optional<bool> ok) {
    // The file system must be the one label_view was given for drawing, or the click could be
    // judged by another limit than the one shown.
    return ok_cancel_outcome(ok, label_view(dialog, file_system).ok_enabled, [&] {
        ChangeLabel op;
        op.label = dialog.label;
        op.id = dialog.partition;
        op.disk = dialog.disk;
        return op;
    });
}

// ---------------------------------------------------------------- wipe

WipeView wipe_view() {
    WipeView view;
    view.prompt = "Escolha o método de limpeza:";
    // The methods appear in this order.
    for (WipeMethod method : {WipeMethod::Zeros, WipeMethod::Ones, WipeMethod::ZerosThenOnes, WipeMethod::Dod3Pass,
                              WipeMethod::Dod7Pass})
        view.methods.push_back({wipe_method_name(method), method});
    view.warning = "Na execução real, os dados limpos não podem ser recuperados.";
    return view;
}

// There is no disabled state here, so the click is handled without ok_cancel_outcome.
DialogOutcome wipe_click(const WipeDialog& dialog, std::optional<bool> ok) {
    if (!ok) return {};
    if (!*ok) return DialogOutcome::Close{};
    // The target decides the scope: with a partition id only that partition is wiped, and without
    // one the operation covers the whole disk. A caller that means a partition must therefore set
    // it.
    if (dialog.target)
        return DialogOutcome::Queue{Operation{WipePartition{*dialog.target, dialog.disk, dialog.method}}};
    return DialogOutcome::Queue{Operation{WipeDisk{dialog.disk, dialog.method}}};
}

}  // namespace halvorine
