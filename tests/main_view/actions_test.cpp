/*
 * Checks which actions are offered for a selection, how they are labelled and drawn, and what
 * happens when one is opened on a disk that is gone. Most tests set the selected disk and id on a
 * sample state, build the groups and compare them with literal lists. Those lists hold action
 * numbers, group positions and Portuguese titles, so reordering the enum or the groups changes the
 * expected values here as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "main_view/action_panel.h"
#include "main_view/actions.h"
#include "main_view/fixture.h"

namespace halvorine {
namespace {

using view_test::ViewState;

// Titles and, per group, the action numbers, in display order.
struct Shape {
    std::string title;
    std::vector<int> actions;
    friend bool operator==(const Shape&, const Shape&) = default;
    // Lets GoogleTest print a mismatch as a title and its numbers instead of raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const Shape& s) {
        out << s.title << " {";
        for (const int a : s.actions) out << " " << a;
        return out << " }";
    }
};

// Reduces groups to title and action numbers, so the comparisons ignore labels and pictograms,
// which have tests of their own.
std::vector<Shape> shape_of(const std::vector<ActionGroup>& groups) {
    std::vector<Shape> shapes;
    for (const ActionGroup& g : groups) {
        Shape s{g.title, {}};
        for (const ActionEntry& e : g.entries) s.actions.push_back(static_cast<int>(e.action));
        shapes.push_back(s);
    }
    return shapes;
}

std::vector<std::string> labels_of(const std::vector<ActionGroup>& groups) {
    std::vector<std::string> labels;
    for (const ActionGroup& g : groups)
        for (const ActionEntry& e : g.entries) labels.push_back(e.label);
    return labels;
}

const Shape wizards{"Assistente", {0, 1, 2, 3}};
// A selected disk lists the wizards first, while a partition or free area lists them last. The
// tests that index into the groups depend on this order.
const std::vector<Shape> disk_shape{wizards,
                                    {"Converter disco", {4, 5}},
                                    {"Limpar disco", {6, 7}},
                                    {"Verificar disco", {8, 9, 10}}};

TEST(ActionGroups, FollowWhatTheSelectionNames) {
    ViewState v;
    // The free area's id is given out when the fixture fills the gaps, so it is looked up rather
    // than written as a number.
    const std::uint64_t free_on_0 = view_test::first_free_id(v.state.planned[0]);
    struct Case {
        const char* what;
        std::uint32_t disk;
        std::optional<std::uint64_t> id;
        std::vector<Shape> expected;
    };
    // The disk is resolved before the id: 11 exists on disk 0, but paired with disk 9 it still
    // yields only the wizards. Id 21 belongs to disk 1, so on disk 0 it falls back to the groups
    // of the disk itself.
    const std::vector<Case> cases = {
        {"stale disk number", 9, std::nullopt, {wizards}},
        {"stale disk with an id", 9, 11, {wizards}},
        {"disk", 0, std::nullopt, disk_shape},
        {"id the disk does not hold", 0, 21, disk_shape},
        {"free area", 0, free_on_0, {{"Espaço não alocado", {28, 27}}, wizards}},
        {"GPT partition", 0, 12,
         {{"Alterar partição", {11, 12, 13, 14, 15}},
          {"Gerenciar partição", {19, 20, 21}},
          {"Limpar partição", {16, 17, 18}},
          {"Verificar partição", {24, 25, 26, 27}},
          wizards}},
        {"MBR FAT32 partition", 1, 21,
         {{"Alterar partição", {11, 12, 13, 14, 15}},
          {"Gerenciar partição", {19, 20, 21, 22, 23}},
          {"Limpar partição", {16, 17, 18}},
          {"Verificar partição", {24, 25, 26, 27}},
          wizards}},
    };
    for (const Case& c : cases) {
        v.state.selected_disk = c.disk;
        v.state.selected_id = c.id;
        EXPECT_EQ(shape_of(build_action_groups(v.state)), c.expected) << c.what;
    }
}

TEST(ActionGroups, EmptyDiskListOffersOnlyTheWizards) {
    ViewState v;
    v.state.planned.clear();
    EXPECT_EQ(selection_kind(v.state), SelectionKind::Nothing);
    EXPECT_EQ(shape_of(build_action_groups(v.state)), std::vector<Shape>{wizards});
}

TEST(ActionGroups, LabelsFollowStyleHiddenFlagAndFileSystem) {
    ViewState v;
    struct Case {
        PartitionStyle style;
        const char* convert;
    };
    for (const Case& c : {Case{PartitionStyle::Mbr, "Converter disco MBR em disco GPT"},
                          Case{PartitionStyle::Gpt, "Converter disco GPT em disco MBR"},
                          Case{PartitionStyle::NotInitialized, "Inicializar como disco GPT"}}) {
        v.state.planned[0].style = c.style;
        v.state.selected_disk = 0;
        v.state.selected_id.reset();
        // With a disk selected, group 0 is the wizards and group 1 is "Converter disco" {4, 5}, so
        // entry 1 is action 5.
        EXPECT_EQ(build_action_groups(v.state)[1].entries[1].label, c.convert);
    }

    v.state.selected_disk = 1;
    v.state.selected_id = 21;
    // For a partition, group 1 is "Gerenciar partição", whose third entry is action 21. The groups
    // are built again on each call, so a later change to the partition shows up, and the entry is
    // returned as a copy.
    const auto hide_label = [&] { return build_action_groups(v.state)[1].entries[2]; };
    EXPECT_EQ(hide_label().label, "Ocultar partição");
    v.state.planned[1].partitions[0].hidden = true;
    EXPECT_EQ(hide_label().label, "Reexibir partição");
    // Only the label flips with the hidden flag; the action stays the same in both states.
    EXPECT_EQ(hide_label().action, ActionId::ToggleHidden);

    // The converter offers itself for the exact name only.
    v.state.planned[1].partitions[0].file_system = "fat32";
    // Lowercase "fat32" drops the converter but leaves "Definir como ativa", so the entries of
    // this group do not all hang on the file system name.
    const auto labels = labels_of(build_action_groups(v.state));
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "Converter FAT32 para NTFS"), 0);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "Definir como ativa"), 1);
}

TEST(ActionGroups, EntriesCarryTheirPictograms) {
    ViewState v;
    v.state.selected_disk = 1;
    v.state.selected_id = 21;
    std::vector<int> pictograms;
    for (const ActionGroup& g : build_action_groups(v.state))
        for (const ActionEntry& e : g.entries) pictograms.push_back(e.pictogram);
    // 11..15, 19..23, 16..18, 24..27, 0..3
    EXPECT_EQ(pictograms, (std::vector<int>{10, 11, 12, 13, 1, 15, 16, 20, 21, 4, 14, 6, 5, 17, 8, 18, 9, 0, 1, 2, 3}));
}

TEST(ContextMenu, LeavesOutTheWizards) {
    ViewState v;
    v.state.selected_disk = 0;
    v.state.selected_id = 12;
    const auto groups = context_menu_groups(v.state);
    // Partition 12 has five groups in the full list, so removing the wizards leaves four.
    ASSERT_EQ(groups.size(), 4u);  // drawn with three separators
    for (const ActionGroup& g : groups) EXPECT_TRUE(is_not_wizard_group(g)) << g.title;

    v.state.selected_id.reset();
    // The wizards lead the full list of a disk, so this shows that they are removed from the front
    // as well as from the end.
    EXPECT_EQ(context_menu_groups(v.state).front().title, "Converter disco");
}

TEST(ActionPanel, HeaderClickTogglesButShowsTheFrameBefore) {
    std::set<std::string> collapsed;
    // The result is whether the group was open before the click, while the set already holds the
    // new state.
    EXPECT_TRUE(click_group_header(collapsed, "Assistente"));  // collapsing: entries still drawn once
    EXPECT_TRUE(collapsed.contains("Assistente"));
    EXPECT_FALSE(click_group_header(collapsed, "Assistente"));  // opening: drawn from the next frame
    EXPECT_TRUE(collapsed.empty());
}

TEST(OpenActionDialog, StaleSelectionIsRefusedWithAMessage) {
    ViewState v;
    v.state.selected_disk = 9;
    for (int a = 0; a < action_count; ++a) {
        // A different dialog is put in place before each call, so a call that did nothing would
        // fail the type check below instead of passing on the message left by the previous action.
        v.state.dialog = AboutDialog{};
        open_action_dialog(v.state, static_cast<ActionId>(a));
        ASSERT_TRUE(v.state.dialog.has_value());
        const auto* message = std::get_if<MessageDialog>(&*v.state.dialog);
        // Stops here on the wrong dialog type, because get_if then gives null and the next lines
        // dereference it.
        ASSERT_NE(message, nullptr) << a;
        EXPECT_EQ(message->title, "Operação indisponível");
        EXPECT_EQ(message->text, "Selecione um disco.");
    }
}

}  // namespace
}  // namespace halvorine
