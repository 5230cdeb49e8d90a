/*
 * Checks what happens between the command line and the first screen: reading options, deciding on
 * elevation, choosing window settings and applying a named view to a new state. A view first needs
 * a target, a lettered partition that does not belong to Windows, and some views then queue a
 * sample split and a delete on it. The expected sizes and ids rest on the sample disks that
 * new_app_state supplies when its first argument is true. Views act on the state they are given,
 * so several calls in a row build on each other.
 */
#include "main/startup.h"

#include <gtest/gtest.h>

#include <variant>

#include <algorithm>

namespace halvorine {
namespace {

// std::nullopt and an empty string are different results here: the first means that no value was
// found, the second that an empty one was given.
struct ArgumentCase {
    std::vector<std::string> arguments;
    std::optional<std::string> screenshot;
    std::optional<std::string> view;
    bool demo;
};

TEST(StartupArguments, FollowTheCommandLineRules) {
    // Options are looked up independently of each other. In --screenshot --demo the second word is
    // taken as the path and still switches the demo on. When an option is repeated, its first
    // value stays, even if the last one has no value.
    const std::vector<ArgumentCase> cases = {
        {{}, std::nullopt, std::nullopt, false},
        {{"--demo"}, std::nullopt, std::nullopt, true},
        {{"--screenshot", "shot.png"}, "shot.png", std::nullopt, false},
        {{"--screenshot"}, std::nullopt, std::nullopt, false},  // value missing
        {{"--view"}, std::nullopt, std::nullopt, false},
        {{"--screenshot", "--demo"}, "--demo", std::nullopt, true},  // a value may look like an option
        {{"--view", "apply", "--view", "create"}, std::nullopt, "apply", false},  // the first one counts
        {{"--screenshot", "a.png", "--screenshot", "b.png"}, "a.png", std::nullopt, false},
        {{"--screenshot", "a.png", "--screenshot"}, "a.png", std::nullopt, false},
        {{"--view", "pending", "--demo", "--screenshot", "x.bmp"}, "x.bmp", "pending", true},
        {{"--no-elevate"}, std::nullopt, std::nullopt, false},
        {{"--DEMO", "--View", "apply", "demo"}, std::nullopt, std::nullopt, false},  // case-sensitive
        {{"--view", ""}, std::nullopt, "", false},
    };
    for (const ArgumentCase& c : cases) {
        std::string joined;
        // Brackets keep empty arguments and spaces visible in the trace of a failing case.
        for (const auto& a : c.arguments) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        const StartOptions options = parse_arguments(c.arguments);
        EXPECT_EQ(options.screenshot_path, c.screenshot);
        EXPECT_EQ(options.view, c.view);
        EXPECT_EQ(options.demo, c.demo);
    }
}

TEST(StartupArguments, OnlyAnEmptyCommandLineAsksForElevation) {
    EXPECT_TRUE(asks_for_elevation({}));
    EXPECT_FALSE(asks_for_elevation({"--no-elevate"}));
    EXPECT_FALSE(asks_for_elevation({"--demo"}));
    // The number of arguments decides, not their content: one empty argument already counts as a
    // command line.
    EXPECT_FALSE(asks_for_elevation({""}));
}

TEST(StartupWindow, ScreenshotModeNeitherActivatesNorCovers) {
    const WindowOptions normal = window_options(false);
    EXPECT_EQ(normal.title, "Halvorine");
    EXPECT_EQ(normal.app_id, "Halvorine");
    EXPECT_EQ(normal.width, 1270);
    EXPECT_EQ(normal.height, 890);
    EXPECT_EQ(normal.min_width, 1060);
    EXPECT_EQ(normal.min_height, 660);
    EXPECT_FALSE(normal.decorated);
    EXPECT_TRUE(normal.activate);
    EXPECT_FALSE(normal.always_on_bottom);

    // The window size is left out here; what differs from normal mode is that the window takes no
    // focus and stays behind the others.
    const WindowOptions shot = window_options(true);
    EXPECT_FALSE(shot.activate);
    EXPECT_TRUE(shot.always_on_bottom);
    EXPECT_FALSE(shot.decorated);
}

// Leaves the used space unset, which the split calculation treats as unknown. Tests that need a
// size to shrink to must set it.
Partition lettered(std::uint64_t id, char letter, std::uint64_t size = 100 * GiB) {
    Partition p;
    p.id = id;
    p.letter = letter;
    p.size = size;
    p.kind = PartitionKind::BasicData;
    p.file_system = "NTFS";
    return p;
}

TEST(StartupViewTarget, SkipsWindowsPartitionsAndEntriesWithoutLetter) {
    Partition boot = lettered(1, 'C');
    boot.is_boot_volume = true;
    Partition efi = lettered(2, 'S');
    efi.is_system_partition = true;
    Partition unlettered = lettered(3, 'X');
    // Created with a letter and then stripped of it, so the missing letter is the one reason to
    // skip this partition.
    unlettered.letter.reset();
    Disk first;
    first.number = 4;
    first.partitions = {boot, efi, unlettered};
    Disk second;
    second.number = 2;
    second.partitions = {lettered(7, 'E'), lettered(8, 'F')};

    // The result carries the disk's number and the partition's id, not positions: the second disk
    // in the list has number 2. Of E and F the earlier one wins.
    EXPECT_EQ(find_view_target({first, second}), (ViewTarget{2, 7}));
    EXPECT_EQ(find_view_target({first}), std::nullopt);
    EXPECT_EQ(find_view_target({}), std::nullopt);
}

TEST(StartupViewTarget, SampleSplitKeepsHalfOfWhatMayGo) {
    Partition ntfs = lettered(1, 'D', 102400 * MiB);
    ntfs.used = 20 * GiB;
    // The minimum is the used space plus 8 MiB: 20,480 + 8 = 20,488. Half of the remaining 81,912
    // is 40,956, and 20,488 + 40,956 = 61,444.
    EXPECT_EQ(sample_kept_size(ntfs), 61444 * MiB);

    Partition odd = ntfs;  // (size - minimum) / 2 not on a MiB: rounded down
    // One MiB more leaves 81,913 to share. Half of it is 40,956.5, which is cut to 40,956, so the
    // kept size does not change.
    odd.size = 102401 * MiB;
    EXPECT_EQ(sample_kept_size(odd), 61444 * MiB);

    Partition unknown_use = lettered(2, 'E', 10 * GiB);
    EXPECT_EQ(sample_kept_size(unknown_use), 10 * GiB);  // nothing may go
    Partition exfat = lettered(3, 'F', 10 * GiB);
    exfat.used = 1 * GiB;
    // The used space is known this time, so it is the file system alone that keeps the partition
    // at its full size.
    exfat.file_system = "exFAT";
    EXPECT_EQ(sample_kept_size(exfat), 10 * GiB);
}

// The sample disks: the first lettered non-Windows partition is "K:" (id 2) on
// disk 0, 40 GiB NTFS with 21 GiB used.
class StartupViews : public ::testing::Test {
protected:
    AppState state = new_app_state(true, std::nullopt);
};

TEST_F(StartupViews, PartitionSelectsTheTarget) {
    apply_view(state, "partition");
    EXPECT_EQ(state.selected_disk, 0u);
    EXPECT_EQ(state.selected_id, std::optional<std::uint64_t>(2));
    EXPECT_TRUE(state.queue.empty());
    EXPECT_FALSE(state.dialog.has_value());
}

TEST_F(StartupViews, PendingQueuesTheSplitAndTheDeleteOfItsNewPart) {
    // Read before the view runs, because the id of the new part is derived from the counter's old
    // value.
    const std::uint64_t counter = state.next_new_id;
    apply_view(state, "pending");
    ASSERT_EQ(state.queue.size(), 2u);
    EXPECT_EQ(state.next_new_id, counter + 1);
    const auto* split = std::get_if<SplitPartition>(&state.queue[0].operation);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->id, 2u);
    EXPECT_EQ(split->kept_size, 31236 * MiB);  // 21,512 + (40,960 - 21,512) / 2
    EXPECT_EQ(split->new_id, new_partition_id(counter));
    const auto* removed = std::get_if<DeletePartition>(&state.queue[1].operation);
    ASSERT_NE(removed, nullptr);
    // The delete names a partition that exists only in the plan, as a product of the split, so the
    // two operations make sense in this order alone.
    EXPECT_EQ(removed->id, split->new_id);

    const Disk* disk = find_disk(state, 0);
    ASSERT_NE(disk, nullptr);
    const auto target = std::find_if(disk->partitions.begin(), disk->partitions.end(),
                                     [](const Partition& p) { return p.id == 2; });
    ASSERT_NE(target, disk->partitions.end());
    EXPECT_EQ(target->size, 31236 * MiB);
    ASSERT_NE(std::next(target), disk->partitions.end());
    // The plan already shows both steps: the target has shrunk, and the deleted new part has
    // become free space right behind it.
    EXPECT_TRUE(is_free_area(*std::next(target)));
}

TEST_F(StartupViews, ApplyOpensTheConfirmationUntouched) {
    apply_view(state, "apply");
    // The view queues the same two operations as the pending view before it opens the dialog, so
    // there is something to confirm.
    EXPECT_EQ(state.queue.size(), 2u);
    ASSERT_TRUE(state.dialog.has_value());
    const auto* apply = std::get_if<ApplyConfirmDialog>(&*state.dialog);
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(apply->backup_confirmed);
    // The dialog must open with nothing filled in; the confirmation is left to the user.
    EXPECT_TRUE(apply->confirmation_text.empty());
}

TEST_F(StartupViews, CreateSelectsTheFirstFreeAreaOfTheTargetDisk) {
    apply_view(state, "create");
    EXPECT_EQ(state.queue.size(), 2u);
    EXPECT_EQ(state.selected_disk, 0u);
    const Partition* selected = selected_partition(state);
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(is_free_area(*selected));
    const Disk* disk = find_disk(state, 0);
    // The expected entry is searched in the planned layout in disk order, so the test does not
    // depend on which id the free area received.
    const auto first_free = std::find_if(disk->partitions.begin(), disk->partitions.end(), is_free_area);
    EXPECT_EQ(selected->id, first_free->id);
}

TEST_F(StartupViews, PendingWithoutTargetQueuesNothing) {
    // Without its letter the partition no longer qualifies, and the sample disks offer no other
    // target. The view then stops before it draws an id.
    for (Disk& disk : state.planned)
        for (Partition& p : disk.partitions)
            if (p.id == 2) p.letter.reset();
    const std::uint64_t counter = state.next_new_id;
    apply_view(state, "pending");
    EXPECT_TRUE(state.queue.empty());
    EXPECT_EQ(state.next_new_id, counter);
}

TEST_F(StartupViews, PendingOnATargetThatCannotBeSplitStillDrawsAnId) {
    // With unknown used space nothing may be split off, so no operation is queued. The target is
    // still found, though, and the id is drawn before the split is refused, which moves the
    // counter on by one.
    for (Disk& disk : state.planned)
        for (Partition& p : disk.partitions)
            if (p.id == 2) p.used.reset();
    const std::uint64_t counter = state.next_new_id;
    apply_view(state, "pending");
    EXPECT_TRUE(state.queue.empty());
    EXPECT_EQ(state.next_new_id, counter + 1);
}

TEST_F(StartupViews, TabsMenuAndMedia) {
    apply_view(state, "benchmark");
    apply_view(state, "space");
    // Opening a tab again must activate the existing one, not add a second. The list keeps the
    // order in which the tabs were first opened.
    apply_view(state, "benchmark");
    EXPECT_EQ(state.open_tabs, (std::vector<ToolTab>{ToolTab::Partitions, ToolTab::Benchmark, ToolTab::SpaceAnalyser}));
    EXPECT_EQ(state.active_tab, ToolTab::Benchmark);

    AppState fresh = new_app_state(true, std::nullopt);
    apply_view(fresh, "recovery");
    EXPECT_EQ(fresh.active_tab, ToolTab::DataRecovery);
    apply_view(fresh, "manual");
    EXPECT_EQ(fresh.active_tab, ToolTab::Manual);
    // This runs on the state the manual view left behind, so the menu opens on top of an already
    // open tab.
    apply_view(fresh, "menu");
    EXPECT_TRUE(fresh.menu_open);
    apply_view(fresh, "media");
    ASSERT_TRUE(fresh.dialog.has_value());
    const auto* media = std::get_if<MediaCreatorDialog>(&*fresh.dialog);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->step, 0u);
}

TEST_F(StartupViews, ActionScreensGoThroughTheUserActions) {
    // With no disk left every action refuses, and the refusal is shown.
    state.planned.clear();
    state.disks.clear();
    apply_view(state, "surface");
    ASSERT_TRUE(state.dialog.has_value());
    const auto* message = std::get_if<MessageDialog>(&*state.dialog);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->title, "Operação indisponível");
    EXPECT_EQ(message->text, "Selecione um disco.");
}

TEST_F(StartupViews, UnknownNamesChangeNothing) {
    // Names must match exactly: a capital letter or a trailing space makes them unknown. A new
    // state for every name keeps one case from hiding the effect of another.
    for (const char* name : {"Pending", "", "apply ", "nonsense"}) {
        AppState fresh = new_app_state(true, std::nullopt);
        apply_view(fresh, name);
        EXPECT_TRUE(fresh.queue.empty()) << name;
        EXPECT_FALSE(fresh.dialog.has_value()) << name;
        EXPECT_FALSE(fresh.menu_open) << name;
        // A new state starts with one open tab, so a count of 1 means that none was added.
        EXPECT_EQ(fresh.open_tabs.size(), 1u) << name;
        EXPECT_FALSE(fresh.selected_id.has_value()) << name;
    }
}

}  // namespace
}  // namespace halvorine
