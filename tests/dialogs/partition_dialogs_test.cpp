// The create, format, letter, label and wipe dialogs as plain values: what
// they show, when "OK" is enabled and the operation each "OK" builds; and the
// picker lists and field rules the operation dialogs share.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dialogs/partition_dialogs_model.h"
#include "disks/model.h"

namespace halvorine {
namespace {

// Gives nothing when the outcome is not a queue request and also when it queues another operation,
// so one comparison with the expected value covers both. The operation is copied out because
// callers pass temporaries, and a pointer into one would dangle.
template <class Op>
std::optional<Op> queued(const DialogOutcome& outcome) {
    const auto* queue = std::get_if<DialogOutcome::Queue>(&outcome.value);
    if (!queue) return std::nullopt;
    const Op* op = std::get_if<Op>(&queue->operation);
    if (!op) return std::nullopt;
    return *op;
}

// Keeps the order of the entries and drops their values, for tests that care only about what the
// user reads.
template <class T>
std::vector<std::string> texts(const std::vector<PickerEntry<T>>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.text);
    return out;
}

// ---------------------------------------------------------------- pickers

TEST(PartitionDialogPickers, ListTheirEntriesWithTheValuesTheyStore) {
    // The stored values are bytes, so "4 KB" is 4096, and 0 means that no particular cluster size
    // was chosen.
    const std::vector<PickerEntry<std::uint32_t>> clusters{
        {"Padrão", 0}, {"4 KB", 4096}, {"8 KB", 8192}, {"16 KB", 16384}, {"32 KB", 32768}, {"64 KB", 65536}};
    EXPECT_EQ(cluster_size_choices(), clusters);

    const std::vector<PickerEntry<FileSystemKind>> kinds{{"NTFS", FileSystemKind::Ntfs},
                                                         {"FAT32", FileSystemKind::Fat32},
                                                         {"exFAT", FileSystemKind::ExFat},
                                                         {"Ext4", FileSystemKind::Ext4},
                                                         {"Sem formatação", FileSystemKind::Unformatted}};
    EXPECT_EQ(file_system_choices(), kinds);

    const std::vector<PickerEntry<std::optional<char>>> letters{
        {"Nenhuma", std::nullopt}, {"F:", 'F'}, {"E:", 'E'}, {"Z:", 'Z'}};
    // The letters are not sorted, and "Nenhuma" comes first even when there are none to offer, so
    // a volume without a letter can still be chosen.
    EXPECT_EQ(drive_letter_choices({'F', 'E', 'Z'}), letters);  // in the order given
    EXPECT_EQ(texts(drive_letter_choices({})), std::vector<std::string>{"Nenhuma"});
}

// The closed combo turns the stored value back into text, so these have to read like the list
// entries with the same values.
TEST(PartitionDialogPickers, ClosedComboTexts) {
    EXPECT_EQ(cluster_size_text(0), "Padrão");
    EXPECT_EQ(cluster_size_text(65536), "64 KB");
    EXPECT_EQ(drive_letter_text(std::nullopt), "Nenhuma");
    EXPECT_EQ(drive_letter_text('E'), "E:");
}

// ---------------------------------------------------------------- size entry

TEST(SizeEntry, RoundsToTheByteAndHoldsTheLimits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double mib;
        std::uint64_t lower, upper, expected;
    };
    // A limit between two MiB boundaries shows that the result is held to the exact byte. The row
    // with 100.0117734 lies about a third of a byte beyond it.
    const std::uint64_t odd_upper = 100 * MiB + 12345;  // not on a MiB boundary
    // NaN compares false with every number, so a plain range check would not catch it; here it
    // gives the lower limit. 1e300 has to be limited before it becomes an integer, because
    // converting a double that does not fit in uint64_t is undefined.
    const Case cases[] = {
        {10.0, MiB, odd_upper, 10 * MiB},
        {10.5, MiB, odd_upper, 10 * MiB + MiB / 2},
        {1.0 / 1048576.0 * 0.6, 0, odd_upper, 1},  // 0.6 byte to the nearest byte
        {0.0, MiB, odd_upper, MiB},                // typing 0 gives the lower limit
        {-5.0, MiB, odd_upper, MiB},
        {nan, MiB, odd_upper, MiB},
        {1e12, MiB, odd_upper, odd_upper},         // dragged beyond the area
        {100.0117734, MiB, odd_upper, odd_upper},  // just past the odd upper bound
        {50.0, 8 * MiB, 2 * MiB, 8 * MiB},         // upper below lower: lower wins
        {1e300, 0, std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::uint64_t>::max()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(size_entry_bytes(c.mib, c.lower, c.upper), c.expected) << c.mib << " " << c.lower << " " << c.upper;
}

// ---------------------------------------------------------------- label field

TEST(LabelField, TakesBackOnlyWhatWentPastTheLimit) {
    // The result is the byte range to erase, ending at the cursor, where the new text ends. A
    // label may hold as many characters as the limit or as it had before the edit, whichever is
    // more. For "ABXYCDEFGHIJK" that is 11 of 13, so the two characters before the cursor at 4 go:
    // {2, 4}. With nothing to erase, both ends equal the cursor.
    struct Case {
        std::string text;  // after the edit
        // A byte offset, as are the two ends of the expected range, while limit and count_before
        // are in characters. In the accented row 12 characters take 24 bytes, so erasing one gives
        // {22, 24}.
        std::size_t cursor;
        std::uint32_t limit;
        std::size_t count_before;
        std::pair<std::size_t, std::size_t> expected;
    };
    const Case cases[] = {
        {"ABC", 3, 11, 2, {3, 3}},                  // within the limit
        {"ABCDEFGHIJK", 11, 11, 10, {11, 11}},      // exactly the limit
        {"ABCDEFGHIJKL", 12, 11, 11, {11, 12}},     // one past: the typed one goes
        {"ABCDEFGHIJKLMN", 14, 11, 10, {11, 14}},   // a paste is cut to fit
        {"ABXYCDEFGHIJK", 4, 11, 11, {2, 4}},       // typed in the middle
        {"ÁÉÍÓÚÇÃÕÂÊÔé", 24, 11, 11, {22, 24}},     // characters, not bytes
        {"ab", 2, 0, 3, {2, 2}},                    // shortening a longer text is fine
        {"abc", 3, 0, 3, {3, 3}},                   // the old text stays
        {"abcd", 4, 0, 3, {3, 4}},                  // but takes nothing new
        {"XYZ", 3, 0, 0, {0, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(label_edit_excess(c.text, c.cursor, c.limit, c.count_before), c.expected) << c.text;
    // The "é" takes two bytes in UTF-8, so these 15 characters are 16 bytes long.
    EXPECT_EQ(utf8_character_count("Fotos de férias"), 15u);
}

TEST(LetterForNewVolume, PrefersTheGivenLetterThenTheFirstAssignable) {
    // E wins although it is not in the list: the given letter is not looked up among the
    // assignable ones.
    EXPECT_EQ(letter_for_new_volume('E', {'F', 'G'}), std::optional<char>('E'));
    EXPECT_EQ(letter_for_new_volume(std::nullopt, {'F', 'G'}), std::optional<char>('F'));
    EXPECT_EQ(letter_for_new_volume(std::nullopt, {}), std::nullopt);
}

// ---------------------------------------------------------------- create

class CreateDialogModel : public ::testing::Test {
protected:
    // The area runs from 1 MiB to 501 MiB and the partition fills all of it. The tests start from
    // this state, in which "OK" is enabled, and change only the fields they are about.
    CreateDialogModel() {
        dialog.area_start = MiB;
        dialog.area_end = MiB + 500 * MiB;
        dialog.offset = dialog.area_start;
        dialog.size = 500 * MiB;
        dialog.letter = 'F';
        dialog.disk = 7;
        inputs.letters = {'F', 'G'};
        // That is 2^62 + 6, far from the small ids, such as 71, that the other dialogs use for
        // existing partitions.
        inputs.new_id = (std::uint64_t{1} << 62) + 1 + 5;
    }
    CreateDialog dialog;
    NewPartitionInputs inputs;
};

TEST_F(CreateDialogModel, OkBuildsTheCreationWithThisFramesId) {
    dialog.label = "Dados";
    dialog.file_system = FileSystemKind::ExFat;
    dialog.offset = 2 * MiB;
    dialog.size = 100 * MiB;
    dialog.is_mbr = true;
    dialog.logical = true;
    const CreateView view = create_view(dialog, inputs);
    EXPECT_TRUE(view.ok_enabled);
    EXPECT_EQ(view.error, std::nullopt);
    // Shown here with is_mbr set; the dialog of the bar test leaves that field at its default and
    // does not show it.
    EXPECT_TRUE(view.show_create_as);
    EXPECT_EQ(texts(view.letters), (std::vector<std::string>{"Nenhuma", "F:", "G:"}));
    EXPECT_EQ(view.label_limit, 11u);
    EXPECT_EQ(view.size_lower, MiB);
    // With the area ending at 501 MiB and the offset at 2 MiB, 499 MiB remain. The upper limit
    // follows the offset, not the size of the area.
    EXPECT_EQ(view.size_upper, 499 * MiB);  // area_end - offset

    // The last argument is the button of this frame: true for "OK", false for "Cancelar", no value
    // for no click.
    const auto op = queued<CreatePartition>(create_click(dialog, inputs, true));
    ASSERT_TRUE(op);
    EXPECT_EQ(*op, (CreatePartition{"Dados", inputs.new_id, 2 * MiB, 100 * MiB, 'F', 7, true, FileSystemKind::ExFat}));

    // The next frame's id is the one that reaches the queue.
    NewPartitionInputs later = inputs;
    // The dialog stores no id; create_click takes it from the inputs of its own call, so a click
    // has to come with the inputs of the same frame.
    later.new_id += 1;
    EXPECT_EQ(queued<CreatePartition>(create_click(dialog, later, true))->new_id, inputs.new_id + 1);
}

TEST_F(CreateDialogModel, SizeBelowTheFileSystemsMinimumDisablesOk) {
    dialog.file_system = FileSystemKind::Fat32;
    // One MiB under what FAT32 needs; 33 MiB, tried below, is the smallest size in whole MiB that
    // passes.
    dialog.size = 32 * MiB;
    CreateView view = create_view(dialog, inputs);
    EXPECT_EQ(view.error, std::optional<std::string>("FAT32 precisa de pelo menos 33.00 MB."));
    EXPECT_FALSE(view.ok_enabled);
    // create_click applies the same rules as the view, so a click that arrives while "OK" is
    // disabled queues nothing.
    EXPECT_TRUE(create_click(dialog, inputs, true).is_nothing());

    dialog.size = 33 * MiB;
    EXPECT_TRUE(create_view(dialog, inputs).ok_enabled);

    // An invalid label at the same time: only the label's refusal is shown.
    dialog.size = 32 * MiB;
    // These 19 characters exceed the 11 of FAT32 while the size is still too small. The view has
    // room for one error, and the label comes first.
    dialog.label = "RÓTULO-LONGO-DEMAIS";
    view = create_view(dialog, inputs);
    EXPECT_EQ(view.error, std::optional<std::string>("O rótulo em FAT32 aceita até 11 caracteres."));
}

TEST_F(CreateDialogModel, UnformattedTakesNoLabel) {
    dialog.file_system = FileSystemKind::Unformatted;
    dialog.size = MiB;
    EXPECT_TRUE(create_view(dialog, inputs).ok_enabled);
    EXPECT_EQ(create_view(dialog, inputs).label_limit, 0u);
    // Switching to no formatting does not clear the label. With a limit of 0 any text left in it
    // is refused, and "OK" stays disabled until the field is empty.
    dialog.label = "Antigo";  // typed before the switch
    const CreateView view = create_view(dialog, inputs);
    EXPECT_EQ(view.error, std::optional<std::string>("O rótulo em Sem formatação aceita até 0 caracteres."));
    EXPECT_FALSE(view.ok_enabled);
}

TEST_F(CreateDialogModel, BarMinimumNeverExceedsTheArea) {
    // With the default file system the bar stops at 8 MiB.
    EXPECT_EQ(create_view(dialog, inputs).bar_minimum, 8 * MiB);
    dialog.area_end = dialog.area_start + 20 * MiB;
    dialog.file_system = FileSystemKind::Fat32;
    // FAT32 would need 33 MiB, but the area now has only 20 MiB, so the bar's minimum is cut to
    // the area. A minimum above it would leave the bar no valid range.
    EXPECT_EQ(create_view(dialog, inputs).bar_minimum, 20 * MiB);
    EXPECT_FALSE(create_view(dialog, inputs).show_create_as);
}

// Cancelling does not depend on the fields, and a frame without a click has to leave the dialog
// open.
TEST_F(CreateDialogModel, CancelClosesAndNoClickDoesNothing) {
    EXPECT_TRUE(create_click(dialog, inputs, false).is_close());
    EXPECT_TRUE(create_click(dialog, inputs, std::nullopt).is_nothing());
}

// ---------------------------------------------------------------- format

TEST(FormatDialogModel, OkBuildsTheFormatWhenTheLabelPasses) {
    FormatDialog dialog{"Backup", 71, 7, 32768, FileSystemKind::Ntfs};
    FormatView view = format_view(dialog);
    EXPECT_EQ(view.warning, "Na execução real, formatar apaga todos os arquivos da partição.");
    EXPECT_TRUE(view.ok_enabled);
    EXPECT_EQ(view.label_limit, 32u);
    // Every field of the dialog reaches the operation unchanged, the cluster size in bytes
    // included.
    EXPECT_EQ(queued<FormatPartition>(format_click(dialog, true)),
              (FormatPartition{"Backup", 71, 7, 32768, FileSystemKind::Ntfs}));

    // At 13 characters it is well within the 32 of NTFS, so it is the asterisk that gets it
    // refused, not the length.
    dialog.label = "Com*asterisco";
    view = format_view(dialog);
    EXPECT_EQ(view.error, std::optional<std::string>("O rótulo contém caracteres não permitidos."));
    EXPECT_FALSE(view.ok_enabled);
    EXPECT_TRUE(format_click(dialog, true).is_nothing());
    // Cancelling still works with the invalid label in the field.
    EXPECT_TRUE(format_click(dialog, false).is_close());
}

// ---------------------------------------------------------------- letter

TEST(LetterDialogModel, OkOnlyForAChangeOfLetter) {
    // First the letters to offer, then the letter the partition has now. Its own letter has to be
    // among those offered, or the picker could not show the current choice.
    const LetterInputs with_e{{'E', 'F', 'G'}, 'E'};
    LetterDialog dialog{71, 7, 'E'};
    LetterView view = letter_view(dialog, with_e);
    EXPECT_EQ(texts(view.letters), (std::vector<std::string>{"Nenhuma", "E:", "F:", "G:"}));
    EXPECT_EQ(view.warning, "Programas que usam a letra antiga podem deixar de funcionar.");
    // The dialog's letter equals the current one, so there is nothing to queue. The comparison is
    // with the inputs, not with the value the dialog was opened with.
    EXPECT_FALSE(view.ok_enabled);
    EXPECT_TRUE(letter_click(dialog, with_e, true).is_nothing());

    dialog.letter = 'G';
    EXPECT_EQ(queued<ChangeLetter>(letter_click(dialog, with_e, true)), (ChangeLetter{71, 7, 'G'}));
    dialog.letter = std::nullopt;  // removing the letter is a change
    EXPECT_EQ(queued<ChangeLetter>(letter_click(dialog, with_e, true)), (ChangeLetter{71, 7, std::nullopt}));

    // The same dialog, still without a letter, now meets a partition that has none either, so what
    // was a change a moment ago no longer is.
    const LetterInputs without{{'F', 'G'}, std::nullopt};
    EXPECT_FALSE(letter_view(dialog, without).ok_enabled);  // none for none is not
    dialog.letter = 'F';
    EXPECT_TRUE(letter_view(dialog, without).ok_enabled);
}

// ---------------------------------------------------------------- label

TEST(LabelDialogModel, TheLimitFollowsThisFramesFileSystem) {
    // Chosen to fit the 32 characters of NTFS and to exceed the 11 of exFAT by one, so the same
    // dialog passes or fails only by the file system handed in.
    LabelDialog dialog{"Fotos2024-12", 71, 7};  // 12 characters
    EXPECT_TRUE(label_view(dialog, FileSystemKind::Ntfs).ok_enabled);
    EXPECT_EQ(queued<ChangeLabel>(label_click(dialog, FileSystemKind::Ntfs, true)),
              (ChangeLabel{"Fotos2024-12", 71, 7}));

    const LabelView exfat = label_view(dialog, FileSystemKind::ExFat);
    EXPECT_EQ(exfat.label_limit, 11u);
    EXPECT_EQ(exfat.error, std::optional<std::string>("O rótulo em exFAT aceita até 11 caracteres."));
    // The click checks against the file system of its own call, so the label that was queued for
    // NTFS just before is now refused.
    EXPECT_TRUE(label_click(dialog, FileSystemKind::ExFat, true).is_nothing());
    EXPECT_TRUE(label_click(dialog, FileSystemKind::ExFat, false).is_close());

    dialog.label.clear();  // an empty label clears it
    EXPECT_EQ(queued<ChangeLabel>(label_click(dialog, FileSystemKind::ExFat, true)), (ChangeLabel{"", 71, 7}));
}

// ---------------------------------------------------------------- wipe

TEST(WipeDialogModel, ShowsTheFiveMethods) {
    const WipeView view = wipe_view();
    EXPECT_EQ(view.prompt, "Escolha o método de limpeza:");
    EXPECT_EQ(texts(view.methods),
              (std::vector<std::string>{"Preencher com zeros", "Preencher com uns", "Zeros e depois uns",
                                        "DoD 5220.22-M (3 passagens)", "DoD 5220.28-STD (7 passagens)"}));
    // Each value equals its position in the list, so the enumerators of WipeMethod and the texts
    // must keep the same order: a method added in the middle of only one of them would pair texts
    // with the wrong passes.
    for (std::size_t i = 0; i < view.methods.size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(view.methods[i].value), i);
    EXPECT_EQ(view.warning, "Na execução real, os dados limpos não podem ser recuperados.");
}

TEST(WipeDialogModel, TheTargetChoosesTheOperation) {
    // The first field is the partition's id. Without one the whole disk is the target and WipeDisk
    // is queued; with one it is WipePartition, which carries the id as well as the disk number.
    WipeDialog disk{std::nullopt, 7, WipeMethod::Dod7Pass};
    EXPECT_EQ(queued<WipeDisk>(wipe_click(disk, true)), (WipeDisk{7, WipeMethod::Dod7Pass}));
    WipeDialog partition{71, 7, WipeMethod::Ones};
    EXPECT_EQ(queued<WipePartition>(wipe_click(partition, true)), (WipePartition{71, 7, WipeMethod::Ones}));
    EXPECT_TRUE(wipe_click(partition, false).is_close());
    // No click queues nothing, even though this dialog is complete and "OK" would be accepted.
    EXPECT_TRUE(wipe_click(partition, std::nullopt).is_nothing());
}

}  // namespace
}  // namespace halvorine
