// The copy wizard's pages: what they offer to pick, the operation the picks
// make, the rules' verdict on page 2 and what the buttons do.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dialogs/copy_wizard_model.h"
#include "dialogs/inputs.h"
#include "dialogs/state_fixture.h"
#include "main/app_state.h"
#include "ops/rules.h"

namespace halvorine {
namespace {

using test::data_id;
using test::first_free_area;
using test::gpt_disk;
using test::ntfs;
using test::photos_id;
using test::windows_id;

constexpr std::uint64_t raw_id = 92;
constexpr std::uint64_t other_id = 93;

// The fixture's Windows disk 3 and data disk 7, and disk 9 (30 GiB): a
// reserved entry, a partition never read and one of an unknown file system.
std::vector<Disk> three_disks() {
    // Disk 9 is laid out without gaps: the reserved entry covers 1 to 17 MiB, then come two
    // partitions of 5 GiB. They end at 10 GiB + 17 MiB, which leaves a little under 20 GiB free,
    // shown as 19.98 GB in the destination list.
    std::vector<Disk> disks = test::two_disks();
    Partition reserved = ntfs(91, MiB, 16 * MiB, std::nullopt);
    reserved.kind = PartitionKind::MicrosoftReserved;
    reserved.file_system.clear();
    // Both the file system and the used size are missing here, while the partition after it lacks
    // only the file system. The source list tells them apart by that: "Não lido" for this one and
    // "Outros" for the other.
    Partition raw = ntfs(raw_id, 17 * MiB, 5 * GiB, std::nullopt);
    raw.file_system.clear();
    raw.used.reset();
    Partition other = ntfs(other_id, 17 * MiB + 5 * GiB, 5 * GiB, 'F');
    other.file_system.clear();
    disks.push_back(gpt_disk(9, 30 * GiB, {reserved, raw, other}));
    return disks;
}

// A whole-disk pick carries id 0, since the disk number alone identifies it. An entry pick needs
// the id of a partition or of a free area as well.
CopyPick disk_pick(std::uint32_t number) { return {number, CopyPickKind::WholeDisk, 0}; }
CopyPick entry(std::uint32_t number, std::uint64_t id) { return {number, CopyPickKind::Entry, id}; }
// A free area is picked by id like a partition. The disk must have a free area, because the result
// of the lookup is dereferenced unchecked.
CopyPick free_area_of(const std::vector<Disk>& disks, std::uint32_t number) {
    return entry(number, first_free_area(disks, number)->id);
}

// Leaves destination_size and fit_to_disk at their defaults. Tests that depend on another value
// set it afterwards.
CopyWizard wizard(std::uint8_t mode, std::uint64_t page, CopyPick source, CopyPick destination = {}) {
    CopyWizard w;
    w.mode = mode;
    w.page = page;
    w.source = source;
    w.destination = destination;
    return w;
}

// The values the host hands the body, taken the host's way from a state over `disks`.
struct Host {
    test::StateWithFakeSystem s;
    explicit Host(std::vector<Disk> disks = three_disks()) : s(std::move(disks)) {}
    // Computed from the state at the moment of the call, so inputs taken after queue_operation
    // hold a later first_new_id than those taken before it.
    CopyWizardInputs inputs(const CopyWizard& w) { return copy_wizard_inputs(s.state, w); }
    // A reference into the live state, not a snapshot. A test that wants to compare with the
    // layout from before a step has to copy it first.
    const std::vector<Disk>& planned() const { return s.state.planned; }
};

// Marks rows without a value with "# ", so that one list of strings checks the text, the order and
// which rows are disk headings that cannot be picked.
std::vector<std::string> texts(const std::vector<CopyPickerRow>& rows) {
    std::vector<std::string> out;
    for (const CopyPickerRow& row : rows) out.push_back(row.value ? row.text : "# " + row.text);
    return out;
}

bool offers_any(const std::vector<CopyPickerRow>& rows) {
    for (const CopyPickerRow& row : rows)
        if (row.value) return true;
    return false;
}

TEST(CopyWizard, PartitionSourcesAreThePartitionsUnderTheirDisks) {
    const std::vector<Disk> disks = three_disks();
    // The reserved entry of disk 9 must not appear, while its two unreadable partitions must. The
    // disk titles show the number plus one, so disk 3 reads "Disco 4".
    const std::vector<CopyPickerRow> rows = copy_source_rows(wizard(0, 0, entry(7, photos_id)), disks);
    const std::vector<std::string> want = {
        "# Disco 4", "C:  NTFS  40.00 GB", "D:  NTFS  20.00 GB", "# Disco 8", "E:Fotos  exFAT  10.00 GB",
        "# Disco 10", "*:  Não lido  5.00 GB", "F:  Outros  5.00 GB",
    };
    EXPECT_EQ(texts(rows), want);
    for (const CopyPickerRow& row : rows) {
        // A heading has no value and so never equals the pick, which means this also checks that
        // headings are not marked as selected.
        EXPECT_EQ(row.selected, row.value == std::optional<CopyPick>(entry(7, photos_id))) << row.text;
        EXPECT_FALSE(row.value && row.value->kind != CopyPickKind::Entry) << row.text;
    }
    EXPECT_EQ(rows[2].value, std::optional<CopyPick>(entry(3, data_id)));
}

TEST(CopyWizard, DiskSourcesByMode) {
    const std::vector<Disk> disks = three_disks();
    const std::vector<std::string> all = {"Disco 4 (Disco de teste, GPT, 100.00 GB)",
                                          "Disco 8 (Disco de teste, GPT, 50.00 GB)",
                                          "Disco 10 (Disco de teste, GPT, 30.00 GB)"};
    // In the disk modes the rows are the disks themselves, without headings, so index 1 is disk 7.
    const std::vector<CopyPickerRow> copy = copy_source_rows(wizard(1, 0, disk_pick(7)), disks);
    EXPECT_EQ(texts(copy), all);
    EXPECT_EQ(copy[1].value, std::optional<CopyPick>(disk_pick(7)));
    EXPECT_TRUE(copy[1].selected);
    EXPECT_FALSE(copy[0].selected || copy[2].selected);

    // A migration starts only from the disk that holds Windows.
    const std::vector<CopyPickerRow> migration = copy_source_rows(wizard(2, 0, CopyPick{}), disks);
    EXPECT_EQ(texts(migration), std::vector<std::string>{all[0]});
}

TEST(CopyWizard, DiskDestinationsLeaveOutTheSourceAndEveryWindowsDisk) {
    const std::vector<Disk> disks = three_disks();
    struct Case {
        CopyPick source;
        std::vector<std::uint32_t> offered;
    };
    // With no source chosen nothing is offered, not even the free disks. Source 7 leaves only disk
    // 9, because disk 7 is the source and disk 3 holds Windows; source 9 leaves only disk 7 for
    // the same reasons.
    const Case cases[] = {
        {CopyPick{}, {}}, {disk_pick(3), {7, 9}}, {disk_pick(7), {9}}, {disk_pick(9), {7}},
    };
    for (std::uint8_t mode : {1, 2}) {
        for (const Case& c : cases) {
            std::vector<std::uint32_t> offered;
            for (const CopyPickerRow& row : copy_destination_rows(wizard(mode, 1, c.source), disks)) {
                // Stops the test at a row without a value, since the lines below read through the
                // optional. Destination lists for disks have no headings.
                ASSERT_TRUE(row.value);
                EXPECT_EQ(row.value->kind, CopyPickKind::WholeDisk);
                offered.push_back(row.value->disk);
            }
            // A std::uint8_t would be printed as a character, so the mode is widened to int for
            // the message.
            EXPECT_EQ(offered, c.offered) << "mode " << int{mode} << ", source " << c.source.disk;
        }
    }
}

TEST(CopyWizard, PartitionDestinationsAreEveryFreeAreaWithTheSourceDiskIncluded) {
    const std::vector<Disk> disks = three_disks();
    // The area on disk 7 is the chosen one, so the second row must be selected. Disk 3 holds the
    // source partition, yet its area is still offered, because a partition may be copied within
    // its own disk.
    const CopyPick chosen = free_area_of(disks, 7);
    const std::vector<CopyPickerRow> rows = copy_destination_rows(wizard(0, 1, entry(3, data_id), chosen), disks);
    const std::vector<std::string> want = {"Disco 4 — livre: 40.00 GB", "Disco 8 — livre: 40.00 GB",
                                           "Disco 10 — livre: 19.98 GB"};
    EXPECT_EQ(texts(rows), want);
    EXPECT_EQ(rows[0].value, std::optional<CopyPick>(free_area_of(disks, 3)));
    EXPECT_FALSE(rows[0].selected);
    EXPECT_TRUE(rows[1].selected);
}

TEST(CopyWizard, MigrationWithoutAWindowsDiskHasNothingToChoose) {
    std::vector<Disk> disks = three_disks();
    // This is C: on disk 3. Without its flag no disk counts as the one holding Windows, so a
    // migration has no source to list and the forward button stays disabled.
    disks[0].partitions[0].is_boot_volume = false;
    Host host(disks);
    const CopyWizard w = wizard(2, 0, CopyPick{});
    const CopyWizardView view = copy_wizard_view(w, host.inputs(w));
    EXPECT_EQ(view.page, 0u);
    EXPECT_EQ(view.heading, "Selecione o disco de origem");
    EXPECT_TRUE(view.picker.empty());
    EXPECT_FALSE(view.buttons[1].enabled);
}

TEST(CopyWizard, NoDestinationOfferedWarns) {
    Host host;
    const CopyWizard w = wizard(1, 1, disk_pick(9));
    std::vector<Disk> only_two = test::two_disks();  // disk 7's only other disk holds Windows
    CopyWizardInputs inputs = host.inputs(w);
    // Replaces the disks only in these inputs. The host's state keeps its three disks, so the
    // second view below, with disk 9 as source, still finds disk 7 to offer.
    inputs.disks = only_two;
    const CopyWizardView none = copy_wizard_view(wizard(1, 1, disk_pick(7)), inputs);
    EXPECT_FALSE(offers_any(none.picker));
    EXPECT_EQ(none.warning, std::optional<std::string>("Não há destino disponível. A cópia de partição precisa de "
                                                       "espaço não alocado; a de disco, de outro disco sem o "
                                                       "Windows em uso."));
    const CopyWizardView some = copy_wizard_view(w, host.inputs(w));
    EXPECT_TRUE(offers_any(some.picker));
    EXPECT_FALSE(some.warning);
}

TEST(CopyWizard, HeadingsAndButtonsByPage) {
    Host host;
    const CopyPick area = free_area_of(host.planned(), 7);
    struct Case {
        CopyWizard wizard;
        std::uint64_t shown;
        const char* heading;
        bool back;
        const char* forward;
        bool forward_enabled;
    };
    // On pages 0 and 1 the forward button depends on the pick made on that page: a source alone
    // does not enable it on page 1. On the last page it depends on an operation having been built.
    // A page number above 2, such as 5, is shown as page 2.
    const Case cases[] = {
        {wizard(0, 0, CopyPick{}), 0, "Selecione a partição de origem", false, "Avançar >", false},
        {wizard(0, 0, entry(3, data_id)), 0, "Selecione a partição de origem", false, "Avançar >", true},
        {wizard(1, 0, disk_pick(3)), 0, "Selecione o disco de origem", false, "Avançar >", true},
        {wizard(0, 1, entry(3, data_id)), 1, "Selecione um espaço não alocado", true, "Avançar >", false},
        {wizard(0, 1, entry(3, data_id), area), 1, "Selecione um espaço não alocado", true, "Avançar >", true},
        {wizard(2, 1, disk_pick(3)), 1, "Selecione o disco de destino", true, "Avançar >", false},
        {wizard(2, 1, disk_pick(3), disk_pick(9)), 1, "Selecione o disco de destino", true, "Avançar >", true},
        {wizard(1, 2, disk_pick(7), disk_pick(9)), 2, "Revisar", true, "Concluir", true},
        {wizard(1, 5, disk_pick(7), disk_pick(9)), 2, "Revisar", true, "Concluir", true},
        // Nothing built: the partition copy has no destination area.
        {wizard(0, 2, entry(3, data_id)), 2, "Revisar", true, "Concluir", false},
    };
    for (const Case& c : cases) {
        const CopyWizardView view = copy_wizard_view(c.wizard, host.inputs(c.wizard));
        EXPECT_EQ(view.page, c.shown);
        EXPECT_EQ(view.heading, c.heading);
        const std::vector<ButtonEntry> want = {
            {"< Voltar", false, c.back}, {c.forward, true, c.forward_enabled}, {"Cancelar", false, true}};
        EXPECT_EQ(view.buttons, want) << c.heading << " page " << c.wizard.page;
    }
}

TEST(CopyWizard, ClicksMoveBetweenPages) {
    Host host;
    const CopyPick area = free_area_of(host.planned(), 7);
    struct Case {
        CopyWizard wizard;
        std::optional<std::size_t> button;
        std::uint64_t page_after;
        CopyPick destination_after;
        bool closes;
    };
    // Leaving page 1 for page 0 clears the destination, because a new source may change what can
    // be offered, while leaving page 2 for page 1 keeps it. Going back from page 7 lands on 1 and
    // not on 6, since the step counts from the page shown. Button 2 closes without touching the
    // picks, and index 3 is past the last button.
    const Case cases[] = {
        {wizard(0, 0, entry(3, data_id)), 1, 1, CopyPick{}, false},
        {wizard(0, 0, CopyPick{}), 1, 0, CopyPick{}, false},  // nothing chosen: disabled
        {wizard(0, 0, entry(3, data_id)), 0, 0, CopyPick{}, false},  // no page before the first
        {wizard(0, 1, entry(3, data_id), area), 0, 0, CopyPick{}, false},  // back to the start clears
        {wizard(0, 1, entry(3, data_id), area), 1, 2, area, false},
        {wizard(1, 2, disk_pick(7), disk_pick(9)), 0, 1, disk_pick(9), false},  // back to page 1 keeps
        {wizard(1, 7, disk_pick(7), disk_pick(9)), 0, 1, disk_pick(9), false},
        {wizard(1, 1, disk_pick(7), disk_pick(9)), 2, 1, disk_pick(9), true},
        {wizard(1, 1, disk_pick(7), disk_pick(9)), std::nullopt, 1, disk_pick(9), false},
        {wizard(1, 1, disk_pick(7), disk_pick(9)), 3, 1, disk_pick(9), false},
    };
    for (const Case& c : cases) {
        // The click changes the wizard it is given, so it works on a copy and c.wizard still holds
        // the starting page for the failure messages.
        CopyWizard w = c.wizard;
        const CopyWizardView view = copy_wizard_view(w, host.inputs(w));
        const DialogOutcome outcome = copy_wizard_click(w, view, c.button);
        EXPECT_EQ(w.page, c.page_after) << "from page " << c.wizard.page;
        EXPECT_EQ(w.destination, c.destination_after) << "from page " << c.wizard.page;
        EXPECT_EQ(outcome.is_close(), c.closes);
        // Rules out the third outcome, which is queueing an operation.
        if (!c.closes) {
            EXPECT_TRUE(outcome.is_nothing());
        }
    }
}

TEST(CopyWizard, ReviewProposesTheSmallerOfSourceAndAreaInWholeMiB) {
    Host host;
    const std::vector<Disk>& disks = host.planned();
    const std::uint64_t area_size = first_free_area(disks, 7)->size;  // 40 GiB less 2 MiB
    struct Case {
        std::uint64_t source;
        std::uint64_t proposed;
    };
    // D: has 20 GiB and fits, so its own size is proposed. C: has 40 GiB and the area is 2 MiB
    // smaller, so the area's size is proposed instead.
    const Case cases[] = {{data_id, 20 * GiB}, {windows_id, area_size}};
    for (const Case& c : cases) {
        // destination_size is still 0 here, which means that no size has been set, and only then
        // does propose_copy_size fill it in.
        CopyWizard w = wizard(0, 2, entry(3, c.source), free_area_of(disks, 7));
        propose_copy_size(w, host.inputs(w));
        EXPECT_EQ(w.destination_size, c.proposed);
        const CopyWizardView view = copy_wizard_view(w, host.inputs(w));
        // The limits come from the area and not from the source: for D: the proposal is 20 GiB,
        // but the copy may grow to the whole area.
        EXPECT_EQ(view.size, std::optional<CopySizeLimits>(CopySizeLimits{MiB, area_size}));
        EXPECT_TRUE(view.buttons[1].enabled) << (view.refusal ? *view.refusal : "");
    }

    // A size the user set stays; choosing an area again proposes anew.
    CopyWizard w = wizard(0, 2, entry(3, data_id), free_area_of(disks, 7));
    w.destination_size = 12 * GiB;
    propose_copy_size(w, host.inputs(w));
    EXPECT_EQ(w.destination_size, 12 * GiB);
    // The page is set by hand because no button is clicked here. Choosing an area puts the size
    // back to 0, so the 12 GiB meant for the old area are not carried over to the new one.
    w.page = 1;
    choose_copy_pick(w, 1, free_area_of(disks, 9));
    EXPECT_EQ(w.destination, free_area_of(disks, 9));
    EXPECT_EQ(w.destination_size, 0u);
    w.page = 2;
    propose_copy_size(w, host.inputs(w));
    // The area on disk 9 is a little under 20 GiB, so it is smaller than D: and sets the proposal.
    // It starts on a MiB boundary, so rounding its size down is enough here.
    EXPECT_EQ(w.destination_size, first_free_area(disks, 9)->size - first_free_area(disks, 9)->size % MiB);

    // Pages 0 and 1 propose nothing.
    CopyWizard early = wizard(0, 1, entry(3, data_id), free_area_of(disks, 7));
    propose_copy_size(early, host.inputs(early));
    EXPECT_EQ(early.destination_size, 0u);
}

// A free area whose start and end are both off a MiB boundary: the copy
// starts at the next MiB, so the room offered ends at the area's last whole
// MiB. The area's size rounded down alone would run past its end.
TEST(CopyWizard, MisalignedAreaOffersOnlyTheWholeMiBInsideIt) {
    std::vector<Disk> disks = three_disks();
    // The first partition ends at 10 GiB + 1 MiB + 512 bytes and the second starts at 20 GiB + 256
    // KiB. Rounded inwards, the area between them runs from 10 GiB + 2 MiB to 20 GiB, which gives
    // 10 GiB - 2 MiB.
    disks[1] = gpt_disk(7, 50 * GiB,
                        {ntfs(photos_id, MiB, 10 * GiB + 512, 'E'), ntfs(72, 20 * GiB + 256 * KiB, GiB, 'G')});
    Host host(disks);
    // A copy, so the checks below do not depend on a pointer into a list of areas.
    const Partition area = *first_free_area(host.planned(), 7);
    ASSERT_EQ(area.offset, 10 * GiB + MiB + 512);
    ASSERT_EQ(area.offset + area.size, 20 * GiB + 256 * KiB);

    CopyWizard w = wizard(0, 2, entry(3, data_id), entry(7, area.id));
    EXPECT_EQ(copy_destination_capacity(w, host.planned()), std::optional<std::uint64_t>(10 * GiB - 2 * MiB));
    propose_copy_size(w, host.inputs(w));
    EXPECT_EQ(w.destination_size, 10 * GiB - 2 * MiB);
    const CopyWizardView view = copy_wizard_view(w, host.inputs(w));
    ASSERT_TRUE(view.operation);
    EXPECT_EQ(std::get<CopyPartition>(*view.operation).target_offset, 10 * GiB + 2 * MiB);
    EXPECT_FALSE(view.refusal) << *view.refusal;
    EXPECT_TRUE(view.buttons[1].enabled);

    // The size alone rounds down to 10 GiB - 1 MiB. Started at 10 GiB + 2 MiB, such a copy would
    // end at 20 GiB + 1 MiB, beyond the area's end at 20 GiB + 256 KiB, so the rules refuse it.
    w.destination_size = area.size - area.size % MiB;
    EXPECT_EQ(copy_wizard_view(w, host.inputs(w)).refusal, std::optional<std::string>("A área escolhida não está livre."));
}

TEST(CopyWizard, ConcluirQueuesThePartitionCopyBuiltThisFrame) {
    Host host;
    // Copied, because the comparison below has to show that building the view left the disks as
    // they were.
    const std::vector<Disk> before = host.planned();
    CopyWizard w = wizard(0, 2, entry(3, data_id), free_area_of(before, 7));
    // Differs from the 20 GiB that would be proposed, so the check on target_size shows that the
    // wizard's own value is used.
    w.destination_size = 15 * GiB;
    const CopyWizardInputs inputs = host.inputs(w);
    const CopyWizardView view = copy_wizard_view(w, inputs);

    CopyPartition want;
    want.source_id = data_id;
    // The new partition's id comes from the inputs, so the expected operation must use the same
    // inputs as the view.
    want.new_id = inputs.first_new_id;
    want.target_offset = first_free_area(before, 7)->offset;  // already on a MiB
    want.target_size = 15 * GiB;
    want.source_disk = 3;
    want.target_disk = 7;
    EXPECT_EQ(view.operation, std::optional<Operation>(want));
    EXPECT_FALSE(view.refusal);
    EXPECT_EQ(inputs.disks, before);  // the trial ran on a copy of its own
    EXPECT_EQ(inputs.source_size, std::optional<std::uint64_t>(20 * GiB));

    // Kept in a variable because queued points into it. The click hands on the operation held by
    // the view, so what is queued is what the page showed.
    const DialogOutcome outcome = copy_wizard_click(w, view, 1);
    const auto* queued = std::get_if<DialogOutcome::Queue>(&outcome.value);
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->operation, Operation{want});
}

TEST(CopyWizard, DiskCopiesAndTheMigrationBuildCopyDisk) {
    Host host;
    for (std::uint8_t mode : {1, 2}) {
        for (bool fit : {true, false}) {
            CopyWizard w = wizard(mode, 2, disk_pick(3), disk_pick(7));
            w.fit_to_disk = fit;
            // Taken inside the loop for the wizard of this pass. Nothing is queued here, so the
            // passes do not build on one another.
            const CopyWizardInputs inputs = host.inputs(w);
            CopyDisk want;
            want.first_new_id = inputs.first_new_id;
            want.source_disk = 3;
            want.target_disk = 7;
            want.fit_to_disk = fit;
            // The two disk modes build the same operation and differ only in this flag, which is
            // set for mode 2.
            want.migrate_system = mode == 2;
            const CopyWizardView view = copy_wizard_view(w, inputs);
            EXPECT_EQ(view.operation, std::optional<Operation>(want));
            EXPECT_TRUE(view.show_fit_choice);
            EXPECT_EQ(view.warning, std::optional<std::string>("O conteúdo atual do disco de destino seria substituído."));
            // A disk copy has no size to choose. It offers the fit choice in its place.
            EXPECT_FALSE(view.size);
        }
    }
    // Entry picks in a disk mode, or disk picks in the partition mode, make nothing.
    EXPECT_FALSE(copy_wizard_operation(wizard(1, 2, entry(3, data_id), disk_pick(7)), host.inputs({})));
    EXPECT_FALSE(copy_wizard_operation(wizard(0, 2, disk_pick(3), disk_pick(7)), host.inputs({})));
}

TEST(CopyWizard, RulesRefusalsKeepConcluirDisabled) {
    Host host;
    const std::vector<Disk>& disks = host.planned();
    struct Case {
        CopyWizard wizard;
        std::uint64_t destination_size;
        std::optional<std::string> refusal;
    };
    // Disk 3 has 100 GiB and disk 9 has 30, so the copy can only be accepted when it is fitted.
    CopyWizard not_fitted = wizard(1, 2, disk_pick(3), disk_pick(9));
    not_fitted.fit_to_disk = false;
    const Case cases[] = {
        // D: holds 5 GiB, so the copy needs 5 GiB + 8 MiB.
        {wizard(0, 2, entry(3, data_id), free_area_of(disks, 7)), GiB, "O destino precisa ter pelo menos 5.01 GB."},
        {wizard(1, 2, disk_pick(7), disk_pick(3)), 0,
         "Este disco contém o Windows em execução. A operação foi bloqueada."},
        {not_fitted, 0, "O disco de destino é pequeno demais. Use \"Ajustar ao disco\"."},
        {wizard(0, 2, entry(3, 4444), free_area_of(disks, 7)), 20 * GiB, "Partição não encontrada."},
        // The area is gone from the planned layout: nothing is built, nothing refused.
        {wizard(0, 2, entry(3, data_id), entry(7, free_area_id(7, 3 * GiB))), 20 * GiB, std::nullopt},
    };
    for (const Case& c : cases) {
        CopyWizard w = c.wizard;
        // Set directly instead of through propose_copy_size, so that a size below the minimum,
        // such as 1 GiB for D:, reaches the rules.
        w.destination_size = c.destination_size;
        const CopyWizardView view = copy_wizard_view(w, host.inputs(w));
        EXPECT_EQ(view.refusal, c.refusal);
        // A refusal is the rules' answer to an operation that was built, so the two come together
        // here. In the last case the picked area id does not exist, both are absent, and
        // "Concluir" must still be disabled.
        EXPECT_EQ(view.operation.has_value(), c.refusal.has_value());
        EXPECT_FALSE(view.buttons[1].enabled);
        EXPECT_TRUE(copy_wizard_click(w, view, 1).is_nothing());
    }
}

TEST(CopyWizard, TwoQueuedDiskCopiesGetIdBlocksApart) {
    Host host;
    std::vector<std::uint64_t> first_ids;
    for (int i = 0; i < 2; ++i) {
        CopyWizard w = wizard(1, 2, disk_pick(7), disk_pick(9));
        // Taken again in each pass, after the operation before it has been queued. With the same
        // inputs for both passes the two copies would get the same ids.
        const CopyWizardInputs inputs = host.inputs(w);
        EXPECT_EQ(inputs.source_size, std::optional<std::uint64_t>(50 * GiB));
        const CopyWizardView view = copy_wizard_view(w, inputs);
        const DialogOutcome outcome = copy_wizard_click(w, view, 1);
        const auto* queued = std::get_if<DialogOutcome::Queue>(&outcome.value);
        ASSERT_TRUE(queued);
        first_ids.push_back(std::get<CopyDisk>(queued->operation).first_new_id);
        // queue_operation returns a refusal, so an empty result means that the operation was
        // accepted.
        EXPECT_FALSE(queue_operation(host.s.state, queued->operation));
    }
    // The distance must be at least a whole block, because a disk copy uses several ids counted
    // from first_new_id.
    EXPECT_GE(first_ids[1] - first_ids[0], copy_id_block);
    EXPECT_EQ(host.s.state.queue.size(), 2u);
}

// An MBR disk can hold more logical drives than a block of the usual size has ids.
TEST(CopyWizard, ADiskCopyNeverGivesAnIdThatTheNextFrameGivesAgain) {
    std::vector<Disk> disks = three_disks();
    std::vector<Partition> logicals;
    // The drives get ids 1000 to 1299 and lie end to end from 1 MiB to 301 MiB, so they also fit
    // on disk 9 without being fitted.
    for (std::uint64_t i = 0; i < 300; ++i) {
        Partition p = ntfs(1000 + i, MiB + i * MiB, MiB, std::nullopt);
        p.kind = PartitionKind::Logical;
        logicals.push_back(p);
    }
    disks[1] = gpt_disk(7, 50 * GiB, logicals);
    // gpt_disk builds the layout, and only the style is changed afterwards, since logical drives
    // belong to MBR disks.
    disks[1].style = PartitionStyle::Mbr;
    Host host(disks);
    CopyWizard w = wizard(1, 2, disk_pick(7), disk_pick(9));
    w.fit_to_disk = false;
    const CopyWizardView view = copy_wizard_view(w, host.inputs(w));
    ASSERT_TRUE(view.operation.has_value());
    ASSERT_EQ(queue_operation(host.s.state, *view.operation), std::nullopt);
    // Asked for after the copy is in the queue, as the next frame would do. All ids that the copy
    // gave out must lie below this one.
    const std::uint64_t next_first_id = host.inputs(w).first_new_id;
    // Disk 9 is read from the state after queueing, so its partitions are the 300 copies and no
    // longer its own three.
    const std::vector<std::uint64_t> copied = allocated_partition_ids(find_disk(host.s.state, 9)->partitions);
    ASSERT_EQ(copied.size(), 300u);
    // Comparing the highest id covers all 300. A fixed step of one usual block would put the next
    // first id among the ids already given.
    EXPECT_LT(*std::max_element(copied.begin(), copied.end()), next_first_id);
}

}  // namespace
}  // namespace halvorine
