// The recovery wizard's steps, its buttons and what it finds at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/recovery_wizard_model.h"
#include "dialogs/state_fixture.h"
#include "disks/free_areas.h"

namespace halvorine {
namespace {

using test::gpt_disk;
using test::ntfs;

// The two partitions cover 10 to 20 GiB and 40 to 50 GiB of a 100 GiB disk, which leaves three
// gaps: before, between and after them.
TEST(RecoveryWizard, UnallocatedAreasAreTheFreeEntriesInOrder) {
    const Disk disk = gpt_disk(0, 100 * GiB, {ntfs(1, 10 * GiB, 10 * GiB, 'D'), ntfs(2, 40 * GiB, 10 * GiB, 'E')});
    const std::vector<const Partition*> areas = unallocated_areas(disk.partitions);
    ASSERT_EQ(areas.size(), 3u);
    // The pointers are valid only as long as the disk lives and its partition list is not resized.
    for (const Partition* area : areas) {
        EXPECT_TRUE(is_free_area(*area));
        // References into the list itself, not copies.
        EXPECT_GE(area, disk.partitions.data());
        EXPECT_LT(area, disk.partitions.data() + disk.partitions.size());
    }
    EXPECT_LT(areas[0]->offset, areas[1]->offset);
    EXPECT_LT(areas[1]->offset, areas[2]->offset);
    // An empty list is valid input and gives an empty result.
    EXPECT_TRUE(unallocated_areas({}).empty());
}

TEST(RecoveryWizard, ButtonsByStep) {
    struct Case {
        std::uint64_t step;
        // The step that is shown differs from the stored one only past the end: 8 is shown as 3,
        // the last step.
        std::uint64_t shown;
        bool back_enabled;
        const char* forward;
    };
    const Case cases[] = {
        {0, 0, false, "Avançar >"}, {1, 1, true, "Avançar >"}, {2, 2, true, "Avançar >"},
        {3, 3, true, "Concluir"},   {8, 3, true, "Concluir"},
    };
    for (const Case& c : cases) {
        const RecoveryView view = recovery_view(RecoveryWizard{c.step, 0, 0}, demo_disks());
        EXPECT_EQ(view.step, c.shown);
        // The last flag says whether the button is enabled. Going back is the one action that
        // depends on the step; the other two buttons stay enabled throughout.
        const std::vector<ButtonEntry> want = {
            {"< Voltar", false, c.back_enabled}, {c.forward, true, true}, {"Cancelar", false, true}};
        EXPECT_EQ(view.buttons, want);
    }
}

TEST(RecoveryWizard, ClicksMoveOneStepAndCloseAtTheEnds) {
    struct Case {
        std::uint64_t step;
        // An index into the button list: 0 goes back, 1 goes forward or finishes, 2 cancels. No
        // value means that nothing was clicked in this frame.
        std::optional<std::size_t> button;
        std::uint64_t step_after;
        bool closes;
    };
    const Case cases[] = {
        {0, std::nullopt, 0, false},
        {0, 0, 0, false},  // "< Voltar" is disabled on the first step
        {0, 1, 1, false},  {1, 1, 2, false}, {2, 1, 3, false},
        {3, 1, 3, true},   // "Concluir"
        {3, 0, 2, false},  {1, 0, 0, false},
        {8, 0, 2, false},  // past the end counts as the last step
        {1, 2, 1, true},   // "Cancelar"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        // The 1 and the 4 are arbitrary choices that differ from zero, so a click that reset the
        // search area or the disk would be noticed below.
        RecoveryWizard wizard{c.step, 1, 4};
        // Changes the wizard in place. A stored step of 8 is first brought down to 3, so going
        // back from it ends at 2 and not at 7.
        const DialogOutcome outcome = recovery_click(wizard, c.button);
        EXPECT_EQ(wizard.step, c.step_after);
        // Each click has one of two outcomes, close or nothing; moving between steps counts as
        // nothing for the host. A click that closes leaves the step as it was.
        EXPECT_EQ(outcome.is_close(), c.closes);
        EXPECT_EQ(outcome.is_nothing(), !c.closes);
        EXPECT_EQ(wizard.search_area, 1u);
        EXPECT_EQ(wizard.disk, 4u);
    }
}

TEST(RecoveryWizard, StepTexts) {
    const std::vector<Disk> disks = demo_disks();
    const RecoveryView welcome = recovery_view(RecoveryWizard{0, 0, 0}, disks);
    EXPECT_EQ(welcome.heading, "Bem-vindo");
    EXPECT_EQ(welcome.intro, "Este assistente ajuda a localizar partições excluídas ou perdidas num disco.");

    // The choice is remembered by disk number, not by position in the list, and the flag marks the
    // entry whose number matches.
    const RecoveryView pick = recovery_view(RecoveryWizard{1, 0, disks[1].number}, disks);
    EXPECT_EQ(pick.heading, "Selecione o disco");
    const std::vector<RecoveryChoice> want_disks = {
        {"Disco 1 (Disco de exemplo SAS, GPT, 60.00 GB)", disks[0].number, false},
        {"Disco 2 (Disco de exemplo NVMe, GPT, 200.00 GB)", disks[1].number, true},
    };
    EXPECT_EQ(pick.disks, want_disks);

    // Here the stored value is the choice's own number, so 1 marks the second entry.
    const RecoveryView area = recovery_view(RecoveryWizard{2, 1, 0}, disks);
    EXPECT_EQ(area.heading, "Área de busca");
    const std::vector<RecoveryChoice> want_areas = {{"Disco inteiro", 0, false},
                                                    {"Somente o espaço não alocado", 1, true}};
    EXPECT_EQ(area.areas, want_areas);
}

TEST(RecoveryWizard, ResultListsTheChosenDisksFreeAreas) {
    const std::vector<Disk> disks = demo_disks();
    // A disk whose only gap is below 8 MiB has no free area.
    const Disk full = gpt_disk(5, 10 * GiB, {ntfs(1, MiB, 10 * GiB - 5 * MiB, 'F')});
    std::vector<Disk> planned = disks;
    // Added to a copy, so the result is looked up by number in a list where number 5 is not at
    // position 5.
    planned.push_back(full);

    struct Case {
        std::uint32_t disk;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {disks[0].number, {"Área livre de 19.98 GB a partir de 40.02 GB"}},
        {disks[1].number, {"Área livre de 342.00 MB a partir de 199.67 GB"}},
        {5, {"Este disco não tem espaço não alocado."}},
        {42, {}},  // no disk has that number
    };
    for (const Case& c : cases) {
        // The chosen search area makes no difference to the result: both values must list the same
        // free areas.
        for (std::uint64_t search_area : {0u, 1u}) {
            const RecoveryView view = recovery_view(RecoveryWizard{3, search_area, c.disk}, planned);
            EXPECT_EQ(view.heading, "Resultado");
            // For an unknown disk number the list is empty, without even the line about missing
            // space, but heading and warning still appear.
            EXPECT_EQ(view.results, c.lines);
            EXPECT_EQ(view.warning,
                      "A varredura setor a setor para encontrar partições perdidas ainda não está disponível nesta "
                      "versão. Acima aparecem apenas as áreas livres onde ela procuraria.");
        }
    }
}

}  // namespace
}  // namespace halvorine
