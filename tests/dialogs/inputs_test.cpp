/*
 * Checks the values looked up in the application state for a dialog: new ids, free letters, a
 * source size, a file system, or the disk and entry it points at. The dialogs name disks and
 * partitions by number and id, so a target may be gone from the plan when it is looked up, and
 * several tests pin the fallback for that. new_partition_inputs and copy_wizard_inputs also
 * advance state.next_new_id, so their results depend on how often they have been called.
 */
#include "dialogs/inputs.h"

#include <gtest/gtest.h>

#include <vector>

#include "dialogs/state_fixture.h"
#include "main/app_state.h"

namespace halvorine {
namespace {

using test::data_id;
using test::photos_id;
using test::windows_id;

TEST(DialogInputs, EachFrameOfACreateOrSplitDialogTakesAFreshId) {
    test::StateWithFakeSystem s(test::two_disks(), {'C', 'D', 'E', 'Z'});
    AppState& state = s.state;
    NewPartitionInputs last;
    for (int frame = 0; frame < 100; ++frame) last = new_partition_inputs(state);
    // The counter starts at 1 and each call takes one number: the hundredth call takes 100 and
    // leaves 101.
    EXPECT_EQ(state.next_new_id, 101u);
    EXPECT_EQ(last.new_id, new_partition_id(100));  // the id of the frame the user confirms in
    EXPECT_EQ(last.letters, assignable_drive_letters(state));
    // C, D, E and Z are taken, so the list runs from F to Y; A and B are not offered.
    EXPECT_EQ(last.letters.front(), 'F');
    EXPECT_EQ(last.letters.back(), 'Y');
}

TEST(DialogInputs, TheCopyWizardTakesABlockPerFrame) {
    test::StateWithFakeSystem s;
    AppState& state = s.state;
    const CopyWizardInputs first = copy_wizard_inputs(state, CopyWizard{});
    const CopyWizardInputs second = copy_wizard_inputs(state, CopyWizard{});
    EXPECT_EQ(first.first_new_id, new_partition_id(1));
    // The first call owns the numbers 1 to copy_id_block, so the second starts right after them
    // and the ids of two frames cannot overlap.
    EXPECT_EQ(second.first_new_id, new_partition_id(1 + copy_id_block));
    EXPECT_EQ(state.next_new_id, 1 + 2 * copy_id_block);
    EXPECT_EQ(first.disks, state.planned);
}

TEST(DialogInputs, CopyWizardSourceSize) {
    test::StateWithFakeSystem s;
    AppState& state = s.state;
    struct Case {
        CopyPick source;
        std::optional<std::uint64_t> size;
    };
    // The disk and the entry must match together: photos_id has a size on disk 7 and none on disk
    // 3. With kind Nothing the id is ignored, even though it exists.
    const Case cases[] = {
        {{7, CopyPickKind::WholeDisk, 0}, 50 * GiB},
        {{7, CopyPickKind::Entry, photos_id}, 10 * GiB},
        {{3, CopyPickKind::Entry, photos_id}, std::nullopt},  // not on that disk
        {{4, CopyPickKind::WholeDisk, 0}, std::nullopt},      // no such disk
        {{7, CopyPickKind::Nothing, photos_id}, std::nullopt},
    };
    for (const Case& c : cases) {
        CopyWizard wizard;
        wizard.source = c.source;
        EXPECT_EQ(copy_wizard_inputs(state, wizard).source_size, c.size)
            << c.source.disk << " " << int(c.source.kind);
    }
}

TEST(DialogInputs, LetterChoicesIncludeThePartitionsOwnLetter) {
    test::StateWithFakeSystem s(test::two_disks(), {'C', 'D', 'E', 'G'});
    AppState& state = s.state;
    const LetterInputs photos = letter_inputs(state, LetterDialog{photos_id, 7, 'E'});
    EXPECT_EQ(photos.current, std::optional<char>('E'));
    // E is in use, but by this very partition, so it is offered again. G belongs to another volume
    // and is left out, which gives E, F, then H to Z.
    std::vector<char> expected{'E', 'F'};
    for (char c = 'H'; c <= 'Z'; ++c) expected.push_back(c);
    EXPECT_EQ(photos.letters, expected);

    // Gone from the plan: only the assignable letters.
    ASSERT_EQ(queue_operation(state, DeletePartition{data_id, 3}), std::nullopt);
    // The dialog still carries 'D', yet current is empty: it comes from the plan, where the
    // partition no longer exists.
    const LetterInputs gone = letter_inputs(state, LetterDialog{data_id, 3, 'D'});
    EXPECT_EQ(gone.current, std::nullopt);
    EXPECT_EQ(gone.letters, assignable_drive_letters(state));
}

TEST(DialogInputs, LabelFileSystemFallsBackToNtfs) {
    test::StateWithFakeSystem s;
    AppState& state = s.state;
    EXPECT_EQ(label_file_system(state, LabelDialog{"", photos_id, 7}), FileSystemKind::ExFat);
    EXPECT_EQ(label_file_system(state, LabelDialog{"", data_id, 3}), FileSystemKind::Ntfs);
    EXPECT_EQ(label_file_system(state, LabelDialog{"", 999, 3}), FileSystemKind::Ntfs);
    // "ReFS" has no FileSystemKind of its own here, so the partition that gave ExFat above now
    // gets the same fallback as a missing one.
    state.planned[1].partitions[0].file_system = "ReFS";
    EXPECT_EQ(label_file_system(state, LabelDialog{"", photos_id, 7}), FileSystemKind::Ntfs);
}

TEST(DialogInputs, PropertiesOfAVanishedDiskOrEntry) {
    test::StateWithFakeSystem s;
    AppState& state = s.state;
    const auto entry = properties_inputs(state, PropertiesDialog{3, windows_id});
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->disk.number, 3u);
    ASSERT_TRUE(entry->entry.has_value());
    EXPECT_EQ(entry->entry->id, windows_id);

    // A missing entry still yields the disk, while a missing disk yields no inputs at all.
    const auto only_disk = properties_inputs(state, PropertiesDialog{3, 999});
    ASSERT_TRUE(only_disk.has_value());
    EXPECT_FALSE(only_disk->entry.has_value());

    EXPECT_FALSE(properties_inputs(state, PropertiesDialog{4, std::nullopt}).has_value());
}

}  // namespace
}  // namespace halvorine
