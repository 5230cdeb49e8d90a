/*
 * Pins down the dialog variant's titles and widths against a table laid out in the variant's own
 * order, then checks that a message dialog owns its texts and how copy picks compare. The button
 * tests follow a click from index to decision: accepted_click drops an index that is disabled or
 * past the end, and ok_cancel_choice turns what remains into true, false or nothing. The tests
 * share no state and draw no window.
 */
#include "dialogs/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/buttons.h"

namespace halvorine {
namespace {

TEST(DialogKinds, TitlesAndWidthsInKindOrder) {
    struct Case {
        Dialog dialog;
        std::string title;
        float width;
    };
    std::vector<Case> cases;
    // A row's place in the table is the variant index it must have, so a kind added or moved in
    // Dialog needs its row added or moved to the same place.
    cases.push_back({message_dialog("Aviso", "Texto"), "Aviso", 440});
    cases.push_back({AboutDialog{}, "Sobre", 420});
    cases.push_back({QueueConfirmDialog{"Excluir partição", "Excluir?", DeletePartition{1, 0}}, "Excluir partição", 460});
    cases.push_back({ResizeDialog{.title = "Estender partição"}, "Estender partição", 620});
    cases.push_back({CreateDialog{}, "Criar nova partição", 580});
    cases.push_back({FormatDialog{}, "Formatar partição", 480});
    cases.push_back({LetterDialog{}, "Alterar letra da unidade", 440});
    cases.push_back({LabelDialog{}, "Alterar rótulo", 440});
    cases.push_back({SplitDialog{}, "Dividir partição", 600});
    cases.push_back({MergeDialog{}, "Mesclar partições", 500});
    // Any target, here 5, selects the partition title; the title for an empty target is checked in
    // the next test.
    cases.push_back({WipeDialog{.target = 5}, "Limpar partição", 480});
    cases.push_back({PropertiesDialog{}, "Propriedades", 520});
    cases.push_back({CopyWizard{.mode = 0}, "Assistente de cópia de partição", 660});
    cases.push_back({RecoveryWizard{}, "Assistente de recuperação de partição", 640});
    cases.push_back({SurfaceTestDialog{.name = "Disco 1"}, "Teste de superfície — Disco 1", 660});
    cases.push_back({CheckDialog{.letter = 'D'}, "Verificar sistema de arquivos — D:", 640});
    cases.push_back({MediaCreatorDialog{}, "Halvorine — Criador de mídia", 760});
    cases.push_back({ApplyConfirmDialog{}, "Aplicar operações", 620});
    cases.push_back({ExecutionDialog{}, "Aplicando no disco", 620});
    cases.push_back({SimulationDialog{}, "Aplicando (simulação)", 520});
    cases.push_back({RefreshConfirmDialog{}, "Atualizar discos", 440});
    cases.push_back({ExitConfirmDialog{}, "Sair", 440});
    // A kind without a row stops the test here, before the loop could pass on an incomplete table.
    ASSERT_EQ(cases.size(), std::variant_size_v<Dialog>);
    for (std::size_t kind = 0; kind < cases.size(); ++kind) {
        EXPECT_EQ(cases[kind].dialog.index(), kind);
        EXPECT_EQ(dialog_title(cases[kind].dialog), cases[kind].title) << kind;
        EXPECT_EQ(dialog_width(cases[kind].dialog), cases[kind].width) << kind;
    }
}

TEST(DialogKinds, TitlesThatFollowThePayload) {
    EXPECT_EQ(dialog_title(WipeDialog{.target = std::nullopt}), "Limpar disco");
    EXPECT_EQ(dialog_title(WipeDialog{.target = 9}), "Limpar partição");
    EXPECT_EQ(dialog_title(CopyWizard{.mode = 1}), "Assistente de cópia de disco");
    EXPECT_EQ(dialog_title(CopyWizard{.mode = 2}), "Assistente de migração de SO para SSD");
    EXPECT_EQ(dialog_title(ResizeDialog{.title = "Mover/Redimensionar partição"}), "Mover/Redimensionar partição");
    // Texts from a disk reach the title as they are, format-like or not.
    EXPECT_EQ(dialog_title(SurfaceTestDialog{.name = "Disco 1 — K:%s%n"}), "Teste de superfície — Disco 1 — K:%s%n");
}

TEST(DialogKinds, MessageDialogOwnsItsTexts) {
    std::string title = "Título";
    std::string text = "Linha 1\nLinha 2";
    // The dialog is built before both source strings change, so a dialog that only referred to
    // them would show "mudou" and an empty text below.
    const Dialog dialog = message_dialog(title, text);
    title = "mudou";
    text.clear();
    const auto& message = std::get<MessageDialog>(dialog);
    EXPECT_EQ(message.title, "Título");
    EXPECT_EQ(message.text, "Linha 1\nLinha 2");
}

TEST(DialogKinds, CopyPicksCompareTheIdOnlyForEntries) {
    // For WholeDisk the last number is ignored, so 5 and 6 compare equal, while the first number
    // and the kind still count.
    EXPECT_EQ((CopyPick{1, CopyPickKind::WholeDisk, 5}), (CopyPick{1, CopyPickKind::WholeDisk, 6}));
    EXPECT_NE((CopyPick{1, CopyPickKind::WholeDisk, 5}), (CopyPick{2, CopyPickKind::WholeDisk, 5}));
    EXPECT_NE((CopyPick{1, CopyPickKind::Entry, 5}), (CopyPick{1, CopyPickKind::Entry, 6}));
    EXPECT_NE((CopyPick{1, CopyPickKind::Entry, 5}), (CopyPick{1, CopyPickKind::WholeDisk, 5}));
}

TEST(DialogButtons, OnlyEnabledEntriesCanBeClicked) {
    // The last flag is the enabled one. "Cancelar" gives no flags and is still clickable at index
    // 2, so an entry is enabled by default.
    const std::vector<ButtonEntry> entries = {{"Só simular", true, true}, {"Aplicar", false, false}, {"Cancelar"}};
    EXPECT_EQ(accepted_click(entries, std::nullopt), std::nullopt);
    EXPECT_EQ(accepted_click(entries, 0), std::optional<std::size_t>(0));
    EXPECT_EQ(accepted_click(entries, 1), std::nullopt);
    EXPECT_EQ(accepted_click(entries, 2), std::optional<std::size_t>(2));
    // Index 3 equals the size of the list, the first index past its end.
    EXPECT_EQ(accepted_click(entries, 3), std::nullopt);
}

TEST(DialogButtons, OkCancelWithOkDisabledStillCancels) {
    EXPECT_EQ(ok_cancel_entries(false),
              (std::vector<ButtonEntry>{{"OK", true, false}, {"Cancelar", false, true}}));
    const auto entries = ok_cancel_entries(false);
    // A click on the disabled OK gives no decision, which differs from false: false is a real
    // Cancel, and an empty result means nothing was chosen.
    EXPECT_EQ(ok_cancel_choice(accepted_click(entries, 0)), std::nullopt);
    EXPECT_EQ(ok_cancel_choice(accepted_click(entries, 1)), std::optional<bool>(false));
    EXPECT_EQ(ok_cancel_choice(accepted_click(ok_cancel_entries(true), 0)), std::optional<bool>(true));
    EXPECT_EQ(ok_cancel_choice(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace halvorine
