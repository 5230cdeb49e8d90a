/*
 * Checks the partition page around its map and table: the pending-operations texts, the page
 * geometry, and the buttons that apply or undo the queue. The state tests start from a fresh
 * ViewState, whose state holds the current disks, the planned disks, the queue, the selection and
 * an optional dialog. Queuing an operation changes the plan but not the current disks, so undo can
 * drop the last operation and replay the others on the current disks.
 */
#include <gtest/gtest.h>

#include <variant>

#include "main_view/fixture.h"
#include "main_view/page_model.h"
#include "ops/operation.h"

namespace halvorine {
namespace {

using view_test::ViewState;

TEST(PartitionPage, PendingTitleCountsOperations) {
    EXPECT_EQ(pending_title(0), "0 operações pendentes");
    EXPECT_EQ(pending_title(1), "1 operação pendente");
    EXPECT_EQ(pending_title(2), "2 operações pendentes");
    EXPECT_EQ(pending_line(0, QueuedOperation{DeletePartition{12, 0}, "Excluir D:Dados"}), "1. Excluir D:Dados");
}

TEST(PartitionPage, MapGrowsWithDisksUpToItsShareOfThePage) {
    struct Case {
        float page_height;
        std::size_t disks;
        float map_height;
    };
    // The wanted height fits 75 per disk plus 10, which gives 235 for three disks. It is capped at
    // 0.38 of the page, so four disks get 269.8 of 710 instead of 310, and the floor of 160 wins
    // over that cap: 0.38 × 300 is only 114.
    const Case cases[] = {
        {710, 0, 160}, {710, 1, 160}, {710, 2, 160}, {710, 3, 235}, {710, 4, 269.8f},
        {600, 5, 228},  // 0.38 × 600, not 385
        {300, 9, 160},  // never below 160
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(disk_map_height(c.page_height, c.disks), c.map_height) << c.page_height << " " << c.disks;
}

TEST(PartitionPage, LayoutOfA1270By890Window) {
    // With two disks the map area takes 160 of the 710, so the horizontal separator ends at 550
    // and the table stops where the separator starts, at 542.
    const PartitionPageLayout l = partition_page_layout(1270, 710, 2);
    const float panel_bottom = 0.63f * 710.0f;  // below 449
    EXPECT_EQ(l.action_panel, (ViewRect{0, 10, 314, panel_bottom}));
    EXPECT_FLOAT_EQ(l.pending_title_y, panel_bottom + 15);
    EXPECT_EQ(l.pending_list, (ViewRect{12, panel_bottom + 15 + 14, 320, 669}));
    EXPECT_EQ(l.apply_button, (ViewRect{50, 677, 140, 701}));
    EXPECT_EQ(l.undo_button, (ViewRect{187, 677, 277, 701}));
    EXPECT_EQ(l.vertical_separator, (ViewRect{327, 5, 335, 710}));
    EXPECT_EQ(l.horizontal_separator, (ViewRect{335, 542, 1270, 550}));
    EXPECT_EQ(l.refresh_button, (ViewRect{339, 12, 363, 36}));
    EXPECT_EQ(l.disk_table, (ViewRect{368, 9, 1266, 542}));
    EXPECT_EQ(l.disk_map, (ViewRect{338, 553, 1264, 708}));

    // Here 0.63 × 1000 would be 630, so the panel stops at its limit of 449.
    EXPECT_FLOAT_EQ(partition_page_layout(1270, 1000, 2).action_panel.y1, 449.0f);
    // A 1060-wide window still lays the table's rows out 1055 wide.
    EXPECT_FLOAT_EQ(disk_table_content_width(1060 - 4 - 368), 1055.0f);
    EXPECT_FLOAT_EQ(disk_table_content_width(1500), 1500.0f);
}

TEST(PartitionPage, PendingButtonsDoNothingWithAnEmptyQueue) {
    ViewState v;
    const auto planned = v.state.planned;
    // The flag picks the button: false is apply, true is undo.
    apply_pending_button(v.state, false);
    apply_pending_button(v.state, true);
    EXPECT_FALSE(v.state.dialog.has_value());
    EXPECT_EQ(v.state.planned, planned);
}

TEST(PartitionPage, ApplyOpensTheConfirmationInItsInitialState) {
    ViewState v;
    // queue_operation returns a message on refusal, so an empty result means the operation was
    // queued. Without one in the queue the apply button would open nothing.
    ASSERT_FALSE(queue_operation(v.state, ChangeLabel{"Novo", 12, 0}).has_value());
    apply_pending_button(v.state, false);
    ASSERT_TRUE(v.state.dialog.has_value());
    const auto* apply = std::get_if<ApplyConfirmDialog>(&*v.state.dialog);
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(apply->backup_confirmed);
    EXPECT_TRUE(apply->confirmation_text.empty());
}

TEST(Undo, RebuildsThePlanFromTheCurrentDisks) {
    ViewState v;
    ASSERT_FALSE(queue_operation(v.state, ChangeLabel{"Novo", 12, 0}).has_value());
    ASSERT_FALSE(queue_operation(v.state, DeletePartition{21, 1}).has_value());
    v.state.selected_disk = 0;
    v.state.selected_id = 12;

    // Undo removes the deletion on disk 1, the last one queued, and leaves the relabel on disk 0
    // in force.
    apply_pending_button(v.state, true);
    ASSERT_EQ(v.state.queue.size(), 1u);
    EXPECT_EQ(v.state.planned[1], v.state.disks[1]);  // the deletion is gone
    EXPECT_EQ(v.state.planned[0].partitions[1].label, "Novo");  // the relabel stays
    EXPECT_EQ(v.state.selected_id, std::optional<std::uint64_t>(12));  // untouched entry stays selected

    undo_last_operation(v.state);
    EXPECT_TRUE(v.state.queue.empty());
    EXPECT_EQ(v.state.planned, v.state.disks);
}

TEST(Undo, ClearsTheSelectionOfAnEntryThatNoLongerExists) {
    ViewState v;
    const std::uint64_t free_area = view_test::first_free_id(v.state.planned[0]);
    const Partition* free_entry = nullptr;
    for (const Partition& p : v.state.planned[0].partitions)
        if (p.id == free_area) free_entry = &p;
    ASSERT_NE(free_entry, nullptr);
    const std::uint64_t new_id = new_partition_id(5);
    CreatePartition create;
    create.new_id = new_id;
    // The offset is copied before queue_operation runs, because that call changes the plan
    // free_entry points into.
    create.offset = free_entry->offset;
    create.size = 1 * GiB;
    create.disk = 0;
    ASSERT_FALSE(queue_operation(v.state, create).has_value());
    v.state.selected_disk = 0;
    // The selected id exists only in the plan, so undoing the creation leaves nothing for it to
    // refer to.
    v.state.selected_id = new_id;

    undo_last_operation(v.state);
    EXPECT_EQ(v.state.selected_disk, 0u);
    EXPECT_FALSE(v.state.selected_id.has_value());  // the disk stays selected
}

TEST(Undo, SkipsOperationsThatNoLongerApply) {
    ViewState v;
    // A queue as it can look after the current disks changed underneath it:
    // the first operation no longer applies, the second still does.
    v.state.queue.push_back({DeletePartition{999, 0}, "Excluir algo que sumiu"});
    v.state.queue.push_back({ChangeLabel{"Novo", 12, 0}, "Rótulo"});
    v.state.queue.push_back({DeletePartition{21, 1}, "Excluir E:"});
    // The entries were pushed straight into the queue, since queue_operation would refuse the
    // missing id 999. Undo drops the last of the three; the one that fails on replay has no effect
    // on the plan but stays queued, hence a size of 2.
    undo_last_operation(v.state);
    EXPECT_EQ(v.state.queue.size(), 2u);
    EXPECT_EQ(v.state.planned[0].partitions[1].label, "Novo");
    EXPECT_EQ(v.state.planned[1], v.state.disks[1]);
}

}  // namespace
}  // namespace halvorine
