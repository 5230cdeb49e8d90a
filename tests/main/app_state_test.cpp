/*
 * Checks the application state that holds the disks as read, a queue of pending operations and the
 * planned layout that results from them. The tests build this state over a fake system, whose
 * disks, drive letters and read count they control, then queue operations, commit a simulation or
 * refresh, and compare the lists. The central rule is that the planned list equals the current
 * disks with the queue applied in order. Selection, letter choices and lookups follow the planned
 * list, while the counter for new ids survives any change to the lists.
 */
#include "main/app_state.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dialogs/state_fixture.h"
#include "disks/free_areas.h"
#include "disks/names.h"
#include "ops/apply.h"
#include "ops/describe.h"

namespace halvorine {
namespace {

using test::data_id;
using test::photos_id;
using test::StateWithFakeSystem;
using test::windows_id;

// The invariant every change must keep: planned is disks with the queue applied.
void expect_planned_is_disks_plus_queue(const AppState& state) {
    std::vector<Disk> rebuilt = state.disks;
    for (const QueuedOperation& queued : state.queue)
        ASSERT_EQ(apply_operation(queued.operation, rebuilt), std::nullopt) << queued.description;
    EXPECT_EQ(rebuilt, state.planned);
}

// Looks in the planned list, so space freed by a queued deletion can be used. EXPECT_NE does not
// stop the function, which is why the offset still guards against a null area.
CreatePartition create_in_first_free_area(const AppState& state, std::uint32_t disk, std::uint64_t new_id) {
    const Partition* area = test::first_free_area(state.planned, disk);
    EXPECT_NE(area, nullptr);
    CreatePartition create;
    create.disk = disk;
    create.new_id = new_id;
    create.offset = area ? area->offset : 0;
    create.size = 4 * GiB;
    create.label = "Novo";
    return create;
}

// ---------------------------------------------------------------- start

TEST(AppStateStart, ReadDisksBecomeTheCurrentAndPlannedLists) {
    // The partitions carry C, D and E, so of the five letters the system reports only G and Z
    // remain as other drives.
    StateWithFakeSystem s(test::two_disks(), {'C', 'D', 'E', 'G', 'Z'});
    const AppState& state = s.state;
    EXPECT_EQ(s.system->reads, 1);
    EXPECT_EQ(state.disks, test::two_disks());
    EXPECT_EQ(state.planned, state.disks);
    EXPECT_FALSE(state.demo_shown);
    EXPECT_FALSE(state.demo_requested);
    // The first disk's number, not an index.
    EXPECT_EQ(state.selected_disk, 3u);
    EXPECT_EQ(state.selected_id, std::nullopt);
    // Drives the system has that no listed partition carries, order kept.
    EXPECT_EQ(state.other_drive_letters, (std::vector<char>{'G', 'Z'}));
    EXPECT_TRUE(state.queue.empty());
    EXPECT_EQ(state.open_tabs, std::vector<ToolTab>{ToolTab::Partitions});
    EXPECT_EQ(state.active_tab, ToolTab::Partitions);
    EXPECT_EQ(state.next_new_id, 1u);
    EXPECT_FALSE(state.dialog.has_value());
    EXPECT_FALSE(state.simulated || state.menu_open || state.exit_confirmed);
    EXPECT_NE(state.screenshot_slot, nullptr);
}

// Real disks and letters are supplied on purpose: a read count of 0 and an empty letter list show
// that they were never consulted.
TEST(AppStateStart, DemoFlagNeverAsksTheSystem) {
    StateWithFakeSystem s(test::two_disks(), {'C', 'G'}, /*demo=*/true);
    EXPECT_EQ(s.system->reads, 0);
    EXPECT_EQ(s.state.disks, demo_disks());
    EXPECT_TRUE(s.state.demo_shown);
    EXPECT_TRUE(s.state.demo_requested);
    EXPECT_TRUE(s.state.other_drive_letters.empty());
}

// An empty result from the system shows the samples without marking them as requested. That
// difference lets a later refresh switch to real disks, while a requested demonstration stays. The
// system's letters are dropped, since they do not belong to the sample disks.
TEST(AppStateStart, NothingReadableFallsBackToTheSampleDisks) {
    StateWithFakeSystem s({}, {'C', 'G'});
    EXPECT_EQ(s.system->reads, 1);
    EXPECT_EQ(s.state.disks, demo_disks());
    EXPECT_EQ(s.state.planned, demo_disks());
    EXPECT_TRUE(s.state.demo_shown);
    EXPECT_FALSE(s.state.demo_requested);
    EXPECT_TRUE(s.state.other_drive_letters.empty());
    EXPECT_EQ(s.state.selected_disk, demo_disks().front().number);
}

TEST(AppStateStart, KeepsTheScreenshotPath) {
    AppState state = new_app_state(true, std::string("saida.png"));
    EXPECT_EQ(state.screenshot_path, std::optional<std::string>("saida.png"));
}

// ---------------------------------------------------------------- queue

TEST(AppStateQueue, AcceptedOperationIsDescribedAgainstThePlanBeforeIt) {
    StateWithFakeSystem s;
    AppState& state = s.state;
    // Copied before queueing because the description must be made from the layout in which the
    // partition still exists; after the deletion the plan no longer has it.
    const std::vector<Disk> before = state.planned;
    const Operation del = DeletePartition{data_id, 3};

    ASSERT_EQ(queue_operation(state, del), std::nullopt);
    ASSERT_EQ(state.queue.size(), 1u);
    EXPECT_EQ(state.queue[0].operation, del);
    EXPECT_EQ(state.queue[0].description, describe_operation(del, before));
    EXPECT_EQ(state.disks, before);  // the current layout is untouched
    EXPECT_NE(state.planned, before);
    expect_planned_is_disks_plus_queue(state);
}

TEST(AppStateQueue, PlannedStaysDisksPlusQueueOverSeveralOperations) {
    StateWithFakeSystem s;
    AppState& state = s.state;
    ASSERT_EQ(queue_operation(state, DeletePartition{data_id, 3}), std::nullopt);
    // The free area is looked up after the deletion has been queued, so the offset comes from the
    // current plan. All three operations must be accepted in this order, and the replay then
    // checks their combined result.
    ASSERT_EQ(queue_operation(state, create_in_first_free_area(state, 3, new_partition_id(1))), std::nullopt);
    ASSERT_EQ(queue_operation(state, ChangeLabel{"Arquivo", photos_id, 7}), std::nullopt);
    EXPECT_EQ(state.queue.size(), 3u);
    expect_planned_is_disks_plus_queue(state);
}

TEST(AppStateQueue, RefusalLeavesEverythingAsItWas) {
    StateWithFakeSystem s;
    AppState& state = s.state;
    // Queueing one deletion first makes the plan differ from the current disks. A refusal that
    // reset the plan or emptied the queue would then show up in the comparisons below.
    ASSERT_EQ(queue_operation(state, DeletePartition{data_id, 3}), std::nullopt);
    state.selected_disk = 7;
    state.selected_id = photos_id;
    const std::vector<Disk> disks = state.disks;
    const std::vector<Disk> planned = state.planned;
    const std::vector<QueuedOperation> queue = state.queue;

    // The running Windows cannot be deleted, and a vanished partition neither.
    for (const Operation& refused : {Operation{DeletePartition{windows_id, 3}}, Operation{DeletePartition{999, 3}}}) {
        const std::optional<std::string> refusal = queue_operation(state, refused);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_FALSE(refusal->empty());
        EXPECT_EQ(state.disks, disks);
        EXPECT_EQ(state.planned, planned);
        EXPECT_EQ(state.queue, queue);
        EXPECT_EQ(state.selected_disk, 7u);
        EXPECT_EQ(state.selected_id, std::optional<std::uint64_t>(photos_id));
    }
}

// Once the partition leaves the plan its id selects nothing, so the id is cleared, but the view
// stays on disk 3 instead of jumping to another disk.
TEST(AppStateQueue, DeletingTheSelectedPartitionKeepsItsDiskSelected) {
    StateWithFakeSystem s;
    AppState& state = s.state;
    state.selected_disk = 3;
    state.selected_id = data_id;
    ASSERT_EQ(queue_operation(state, DeletePartition{data_id, 3}), std::nullopt);
    EXPECT_EQ(state.selected_disk, 3u);
    EXPECT_EQ(state.selected_id, std::nullopt);
}

// ---------------------------------------------------------------- refresh and simulation

TEST(AppStateRefresh, ReadsAgainAndDropsQueueAndSimulation) {
    StateWithFakeSystem s;
    AppState& state = s.state;
    ASSERT_EQ(queue_operation(state, DeletePartition{data_id, 3}), std::nullopt);
    // Committing first and then queueing again leaves both a simulated layout and a pending
    // operation, so a single refresh has to clear the two of them.
    commit_simulation(state);
    ASSERT_EQ(queue_operation(state, ChangeLabel{"Arquivo", photos_id, 7}), std::nullopt);

    s.system->disks = {test::two_disks()[1]};  // disk 3 is gone now
    // E is carried by a partition of the remaining disk, so only Y counts as another drive. The
    // selection pointed at the vanished disk 3 and must move to disk 7 with no partition selected.
    s.system->present_letters = {'E', 'Y'};
    state.selected_disk = 3;
    state.selected_id = windows_id;
    refresh_disks(state);

    // One read at the start and one for the refresh; queueing and committing do not read the
    // disks.
    EXPECT_EQ(s.system->reads, 2);
    EXPECT_EQ(state.disks, s.system->disks);
    EXPECT_EQ(state.planned, state.disks);
    EXPECT_TRUE(state.queue.empty());
    EXPECT_FALSE(state.simulated);
    EXPECT_EQ(state.other_drive_letters, std::vector<char>{'Y'});
    EXPECT_EQ(state.selected_disk, 7u);
    EXPECT_EQ(state.selected_id, std::nullopt);
}

TEST(AppStateRefresh, DemoKeepsShowingTheSampleDisks) {
    StateWithFakeSystem s(test::two_disks(), {'C', 'G'}, /*demo=*/true);
    AppState& state = s.state;
    // Finds the first sample partition that may be deleted, skipping free areas and Windows
    // partitions. Queueing changes only the planned list, so the reference into the current disks
    // stays valid, and the assertion after the loop catches samples with nothing to delete.
    for (const Partition& p : state.disks.front().partitions) {
        if (is_free_area(p) || has_windows_flag(p)) continue;
        ASSERT_EQ(queue_operation(state, DeletePartition{p.id, state.disks.front().number}), std::nullopt);
        break;
    }
    ASSERT_FALSE(state.queue.empty());
    refresh_disks(state);
    EXPECT_EQ(s.system->reads, 0);
    EXPECT_EQ(state.disks, demo_disks());
    EXPECT_TRUE(state.queue.empty());
    EXPECT_TRUE(state.demo_shown);
    EXPECT_TRUE(state.other_drive_letters.empty());
}

// The samples were a fallback here, not a request, so each refresh asks the system again. The
// state can move from samples to real disks and back, and the other letters are filled or emptied
// along with it.
TEST(AppStateRefresh, DisksThatBecomeReadableEndTheDemonstration) {
    StateWithFakeSystem s({}, {'C', 'G'});
    ASSERT_TRUE(s.state.demo_shown);
    s.system->disks = test::two_disks();
    refresh_disks(s.state);
    EXPECT_FALSE(s.state.demo_shown);
    EXPECT_EQ(s.state.disks, test::two_disks());
    EXPECT_EQ(s.state.other_drive_letters, std::vector<char>{'G'});

    s.system->disks.clear();  // and back to the samples when they go again
    refresh_disks(s.state);
    EXPECT_TRUE(s.state.demo_shown);
    EXPECT_EQ(s.state.disks, demo_disks());
    EXPECT_TRUE(s.state.other_drive_letters.empty());
}

TEST(AppStateSimulation, CommitMakesThePlanCurrentUntilTheNextRefresh) {
    StateWithFakeSystem s;
    AppState& state = s.state;
    ASSERT_EQ(queue_operation(state, DeletePartition{data_id, 3}), std::nullopt);
    ASSERT_EQ(queue_operation(state, ChangeLabel{"Arquivo", photos_id, 7}), std::nullopt);
    state.selected_disk = 7;
    state.selected_id = photos_id;
    const std::vector<Disk> planned = state.planned;

    // The plan becomes the current layout and the queue empties, so the rule that planned equals
    // disks plus queue still holds, now with nothing to apply. The selection stays because its
    // partition exists in both lists. A refresh then brings back the real layout.
    commit_simulation(state);
    EXPECT_EQ(state.disks, planned);
    EXPECT_EQ(state.planned, planned);
    EXPECT_TRUE(state.queue.empty());
    EXPECT_TRUE(state.simulated);
    EXPECT_EQ(state.selected_disk, 7u);
    EXPECT_EQ(state.selected_id, std::optional<std::uint64_t>(photos_id));
    expect_planned_is_disks_plus_queue(state);

    refresh_disks(state);
    EXPECT_FALSE(state.simulated);
    EXPECT_EQ(state.disks, test::two_disks());
}

// ---------------------------------------------------------------- selection

TEST(AppStateSelection, RepairRules) {
    struct Case {
        const char* name;
        bool empty_plan;
        std::uint32_t disk;
        std::optional<std::uint64_t> id;
        std::uint32_t expected_disk;
        std::optional<std::uint64_t> expected_id;
    };
    // The returned pointer refers into a temporary list that lives only until the end of this
    // statement, so the id is copied out at once; keeping the pointer would leave it dangling.
    const std::uint64_t free_on_7 = test::first_free_area(test::two_disks(), 7)->id;
    const Case cases[] = {
        {"empty plan", true, 7, photos_id, 0, std::nullopt},
        {"missing disk", false, 5, std::nullopt, 3, std::nullopt},
        {"missing disk with id", false, 5, photos_id, 3, std::nullopt},
        {"id of another disk", false, 3, photos_id, 3, std::nullopt},
        {"unknown id", false, 7, 12345, 7, std::nullopt},
        {"the disk itself", false, 7, std::nullopt, 7, std::nullopt},
        {"a partition", false, 7, photos_id, 7, photos_id},
        {"a free area", false, 7, free_on_7, 7, free_on_7},
    };
    for (const Case& c : cases) {
        StateWithFakeSystem s;
        if (c.empty_plan) s.state.planned.clear();
        s.state.selected_disk = c.disk;
        s.state.selected_id = c.id;
        repair_selection(s.state);
        EXPECT_EQ(s.state.selected_disk, c.expected_disk) << c.name;
        EXPECT_EQ(s.state.selected_id, c.expected_id) << c.name;
    }
}

TEST(AppStateSelection, LookupsSearchThePlannedList) {
    StateWithFakeSystem s;
    AppState& state = s.state;
    ASSERT_NE(find_disk(state, 7), nullptr);
    EXPECT_EQ(find_disk(state, 7)->number, 7u);
    EXPECT_EQ(find_disk(state, 4), nullptr);

    EXPECT_EQ(selected_partition(state), nullptr);  // the disk itself
    state.selected_disk = 3;
    state.selected_id = data_id;
    ASSERT_NE(selected_partition(state), nullptr);
    EXPECT_EQ(selected_partition(state)->id, data_id);

    // Deleted in the plan: no longer found, although the current list has it.
    ASSERT_EQ(queue_operation(state, DeletePartition{data_id, 3}), std::nullopt);
    // Queueing the deletion cleared the selection, so the id is set again by hand. Otherwise the
    // null result would only show that nothing was selected.
    state.selected_id = data_id;
    EXPECT_EQ(selected_partition(state), nullptr);
}

// ---------------------------------------------------------------- letters, tabs, counter

TEST(AppStateLetters, AssignableLeaveOutPlannedAndOtherDrives) {
    // C, D, E are carried by partitions; G and Z are other drives (a DVD, a
    // network share).
    StateWithFakeSystem s(test::two_disks(), {'A', 'C', 'D', 'E', 'G', 'Z'});
    AppState& state = s.state;
    std::vector<char> expected;
    // A and B are not offered, although the system does not report B, so with C, D and E carried
    // by partitions the list starts at F. G and Z are taken by other drives.
    for (char c = 'F'; c <= 'Y'; ++c)
        if (c != 'G') expected.push_back(c);
    EXPECT_EQ(assignable_drive_letters(state), expected);

    // Deleting D: in the plan frees its letter.
    ASSERT_EQ(queue_operation(state, DeletePartition{data_id, 3}), std::nullopt);
    // D becomes free although the system still reports it, because it was never among the other
    // drives: a partition carried it when the disks were read. It goes in front because the list
    // is in alphabetical order.
    expected.insert(expected.begin(), 'D');
    EXPECT_EQ(assignable_drive_letters(state), expected);
}

// Tabs keep the order in which they were first opened. The Partitions tab is open from the start,
// so opening it again changes only the active tab and the count stays at 3.
TEST(AppStateTabs, OpeningAnOpenTabOnlyActivatesIt) {
    StateWithFakeSystem s;
    AppState& state = s.state;
    open_tab(state, ToolTab::SpaceAnalyser);
    open_tab(state, ToolTab::Manual);
    open_tab(state, ToolTab::SpaceAnalyser);
    EXPECT_EQ(state.open_tabs,
              (std::vector<ToolTab>{ToolTab::Partitions, ToolTab::SpaceAnalyser, ToolTab::Manual}));
    EXPECT_EQ(state.active_tab, ToolTab::SpaceAnalyser);
    open_tab(state, ToolTab::Partitions);
    EXPECT_EQ(state.open_tabs.size(), 3u);
    EXPECT_EQ(state.active_tab, ToolTab::Partitions);
}

TEST(AppStateCounter, IdsComeFromTheCounterWhichOnlyGrows) {
    StateWithFakeSystem s;
    AppState& state = s.state;
    const std::uint64_t base = std::uint64_t{1} << 62;
    EXPECT_EQ(take_new_id(state), base + 2);  // 2^62 + 1 + n with n = 1
    EXPECT_EQ(take_new_id(state), base + 3);
    // A block returns its first id and moves the counter past the whole block. The counter stands
    // at 3 here, giving 2^62 + 1 + 3, and the next single id lies copy_id_block further on.
    EXPECT_EQ(take_new_id_block(state, copy_id_block), base + 4);
    EXPECT_EQ(state.next_new_id, 3u + copy_id_block);
    EXPECT_EQ(take_new_id(state), base + 4 + copy_id_block);

    // Nothing that resets the lists touches the counter.
    const std::uint64_t counter = state.next_new_id;
    ASSERT_EQ(queue_operation(state, DeletePartition{data_id, 3}), std::nullopt);
    commit_simulation(state);
    refresh_disks(state);
    EXPECT_EQ(state.next_new_id, counter);
}

}  // namespace
}  // namespace halvorine
