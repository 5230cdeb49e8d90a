// The queue confirmation: tried before it opens, its texts and buttons, what
// "Sim" and "Não" do, and the window driven through headless frames.
#include "dialogs/queue_confirm.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dialogs/host.h"
#include "dialogs/host_frames.h"
#include "dialogs/state_fixture.h"
#include "main/app_state.h"
#include "main/viewport.h"
#include "theme/theme.h"

namespace halvorine {
namespace {

using test::data_id;
using test::photos_id;
using test::windows_id;

// Gives null both when no dialog is open and when another kind is open. The pointer leads into the
// state itself, so it must not be used once the dialog is replaced or reset.
const QueueConfirmDialog* confirmation_in(const AppState& state) {
    return state.dialog ? std::get_if<QueueConfirmDialog>(&*state.dialog) : nullptr;
}

// ---------------------------------------------------------------- opening

TEST(OpenQueueConfirmation, AnAcceptedOperationOpensTheWindowAndQueuesNothing) {
    test::StateWithFakeSystem s;
    // Another dialog is open beforehand, so the test also shows that an accepted operation
    // replaces it.
    s.state.dialog = message_dialog("Aviso", "Texto");
    // Kept for comparison: the operation is tried before the window opens, and that trial must
    // leave no trace in the plan.
    const std::vector<Disk> planned = s.state.planned;
    // An empty result means accepted; a refusal would come back as text. The operation names disk
    // number 3, which the question shows to the user as "Disco 4".
    EXPECT_EQ(open_queue_confirmation(s.state, "Excluir partição", "Excluir D: (20.00 GB) do Disco 4?",
                                      DeletePartition{data_id, 3}),
              std::nullopt);
    const QueueConfirmDialog* dialog = confirmation_in(s.state);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title, "Excluir partição");
    EXPECT_EQ(dialog->question, "Excluir D: (20.00 GB) do Disco 4?");
    EXPECT_EQ(dialog->operation, Operation(DeletePartition{data_id, 3}));
    EXPECT_TRUE(s.state.queue.empty());
    EXPECT_EQ(s.state.planned, planned);
}

// A refusal goes back to the caller as text and touches nothing else: the dialog that was open
// stays, and plan and queue are as before. Every row starts from a new state, so no row can
// influence the next.
TEST(OpenQueueConfirmation, ARefusedOperationNeverReachesTheScreen) {
    struct Row {
        const char* name;
        Operation operation;
        std::string refusal;
    };
    const std::vector<Row> rows{
        {"all partitions of the disk with the running Windows", DeleteAllPartitions{3},
         "Este disco contém o Windows em execução. A operação foi bloqueada."},
        {"a partition with a Windows flag", DeletePartition{windows_id, 3},
         "Esta partição é usada pelo Windows em execução e não pode ser alterada assim."},
        {"a disk already in that style", ConvertDisk{7, PartitionStyle::Gpt}, "O disco já usa este formato."},
        {"a partition that is not FAT32", ConvertToNtfs{photos_id, 7},
         "A conversão sem perda só vale para volumes FAT32."},
    };
    for (const Row& row : rows) {
        test::StateWithFakeSystem s;
        // Serves as a marker: if it is still there afterwards, the refused operation did not
        // replace the open dialog.
        s.state.dialog = AboutDialog{};
        const std::vector<Disk> planned = s.state.planned;
        EXPECT_EQ(open_queue_confirmation(s.state, "Título", "Pergunta?", row.operation),
                  std::optional<std::string>(row.refusal))
            << row.name;
        // Guards the dereference in the next line.
        ASSERT_TRUE(s.state.dialog.has_value());
        EXPECT_TRUE(std::holds_alternative<AboutDialog>(*s.state.dialog)) << row.name;
        EXPECT_EQ(s.state.planned, planned) << row.name;
        EXPECT_TRUE(s.state.queue.empty()) << row.name;
    }
}

// The trial is made against the plan: a partition already deleted in the queue is gone.
TEST(OpenQueueConfirmation, TriesTheOperationOnThePlannedLayout) {
    test::StateWithFakeSystem s;
    // Queueing also updates the planned layout, which is what makes the second deletion of the
    // same partition fail.
    ASSERT_EQ(queue_operation(s.state, DeletePartition{data_id, 3}), std::nullopt);
    const auto refusal =
        open_queue_confirmation(s.state, "Excluir partição", "Excluir?", DeletePartition{data_id, 3});
    ASSERT_TRUE(refusal.has_value());
    EXPECT_FALSE(s.state.dialog.has_value());
    // The single entry is the one queued directly above; the refused trial added none.
    EXPECT_EQ(s.state.queue.size(), 1u);
}

// ---------------------------------------------------------------- what it shows and what a click does

TEST(QueueConfirmView, QuestionReminderAndButtons) {
    const QueueConfirmDialog dialog{"Alinhar partições", "Alinhar as partições do Disco 4 em limites de 1 MB?",
                                    AlignPartitions{3}};
    const QueueConfirmView view = queue_confirm_view(dialog);
    EXPECT_EQ(view.question, "Alinhar as partições do Disco 4 em limites de 1 MB?");
    EXPECT_EQ(view.warning, "A operação entra na fila. O disco só muda depois de Aplicar e confirmar.");
    // The position in this list is the index that the click function receives, so "Sim" is 0 and
    // "Não" is 1. Changing the order here would swap their effects unless the click handling
    // changes too.
    EXPECT_EQ(view.buttons, (std::vector<ButtonEntry>{{"Sim", true, true}, {"Não", false, true}}));
    EXPECT_EQ(dialog_title(Dialog(dialog)), "Alinhar partições");
    // The headless test further down measures the same 460 on the drawn window.
    EXPECT_FLOAT_EQ(dialog_width(Dialog(dialog)), 460.0f);
}

// The click does not queue anything itself. It returns an outcome that carries the operation, and
// the host applies it later.
TEST(QueueConfirmClick, SimQueuesACopyNaoCloses) {
    const QueueConfirmDialog dialog{"Excluir partição", "Excluir?", DeletePartition{data_id, 3}};
    EXPECT_TRUE(queue_confirm_click(dialog, std::nullopt).is_nothing());
    EXPECT_TRUE(queue_confirm_click(dialog, 1).is_close());
    const DialogOutcome sim = queue_confirm_click(dialog, 0);
    // Points into sim, which therefore has to be a named variable that lives as long as the checks
    // below.
    const auto* queue = std::get_if<DialogOutcome::Queue>(&sim.value);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->operation, Operation(DeletePartition{data_id, 3}));
    EXPECT_EQ(dialog.operation, Operation(DeletePartition{data_id, 3}));  // the dialog keeps its own
}

// ---------------------------------------------------------------- through the host

TEST(QueueConfirmHost, SimAddsExactlyOneEntryDescribedAgainstThePlan) {
    // Follows the order that applying an outcome needs: take the dialog out of the state, compute
    // the outcome from it, then hand both over.
    test::StateWithFakeSystem s;
    ASSERT_EQ(open_queue_confirmation(s.state, "Excluir partição", "Excluir?", DeletePartition{data_id, 3}),
              std::nullopt);
    Dialog taken = std::move(*s.state.dialog);
    // Moving out of the optional leaves it engaged with a moved-from dialog, so it has to be
    // emptied explicitly.
    s.state.dialog.reset();
    // Has to come before the next line, which moves the dialog away.
    DialogOutcome sim = queue_confirm_click(std::get<QueueConfirmDialog>(taken), 0);
    apply_dialog_outcome(s.state, std::move(taken), false, std::move(sim));
    EXPECT_FALSE(s.state.dialog.has_value());
    ASSERT_EQ(s.state.queue.size(), 1u);
    EXPECT_EQ(s.state.queue[0].operation, Operation(DeletePartition{data_id, 3}));
    EXPECT_FALSE(s.state.queue[0].description.empty());
}

TEST(QueueConfirmHost, NaoOrTheCloseButtonChangesNothing) {
    // Covers both ways out. The title bar's close button arrives as a flag beside an empty
    // outcome, "Não" as a close outcome without the flag; the result must be the same.
    for (bool close_button : {false, true}) {
        test::StateWithFakeSystem s;
        const std::vector<Disk> planned = s.state.planned;
        QueueConfirmDialog dialog{"Excluir partição", "Excluir?", DeletePartition{data_id, 3}};
        DialogOutcome outcome = close_button ? DialogOutcome{} : queue_confirm_click(dialog, 1);
        apply_dialog_outcome(s.state, std::move(dialog), close_button, std::move(outcome));
        EXPECT_FALSE(s.state.dialog.has_value()) << close_button;
        EXPECT_TRUE(s.state.queue.empty()) << close_button;
        EXPECT_EQ(s.state.planned, planned) << close_button;
    }
}

// The operation is checked a second time when the outcome is applied. If it fails there, the user
// gets a message in place of the confirmation, and the queue keeps just the entry that was added
// beforehand.
TEST(QueueConfirmHost, ARefusalAtSimBecomesAMessage) {
    test::StateWithFakeSystem s;
    QueueConfirmDialog dialog{"Excluir partição", "Excluir?", DeletePartition{data_id, 3}};
    // The layout changed after the window opened (it cannot while the modal is
    // up, but the host checks again all the same).
    ASSERT_EQ(queue_operation(s.state, DeletePartition{data_id, 3}), std::nullopt);
    // Still yields a queue outcome, since the click looks at the dialog and not at the changed
    // plan. The refusal comes from the next call.
    DialogOutcome sim = queue_confirm_click(dialog, 0);
    apply_dialog_outcome(s.state, std::move(dialog), false, std::move(sim));
    ASSERT_TRUE(s.state.dialog.has_value());
    const auto* message = std::get_if<MessageDialog>(&*s.state.dialog);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->title, "Não foi possível adicionar a operação");
    // The wording is left open here; it only has to say something.
    EXPECT_FALSE(message->text.empty());
    EXPECT_EQ(s.state.queue.size(), 1u);
}

// ---------------------------------------------------------------- headless frames

class QueueConfirmFrames : public test::HostFrameTest {
protected:
    // "Não" is the rightmost button (90 wide), "Sim" the one left of it.
    ImVec2 nao() const {
        // Measured from the window's bottom right corner: 20 points of margin and half of the 90
        // wide button. With a right edge at 630 the point is at x = 565. The window must have been
        // drawn already for its rectangle to be known.
        const ImRect r = dialog_rect();
        return ImVec2(r.Max.x - 20 - 45, r.Max.y - 16 - 15);
    }
    ImVec2 sim() const {
        // One button width plus the gap of 8 to the left. Both buttons are 90 wide, so this goes
        // from centre to centre.
        const ImVec2 n = nao();
        return ImVec2(n.x - 90 - 8, n.y);
    }
};

TEST_F(QueueConfirmFrames, StaysOpenUntilSimThenQueuesOnce) {
    ASSERT_EQ(open_queue_confirmation(s.state, "Excluir partição", "Excluir D: (20.00 GB) do Disco 4?",
                                      DeletePartition{data_id, 3}),
              std::nullopt);
    // Frames without input come first: they show that the window does not close by itself, and
    // they give it a rectangle from which the button positions are computed.
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_NE(confirmation_in(s.state), nullptr);
    EXPECT_FLOAT_EQ(dialog_rect().GetWidth(), 460.0f);
    click(sim());
    EXPECT_FALSE(s.state.dialog.has_value());
    // One press and release must add one entry, not one per frame in which the button is held.
    ASSERT_EQ(s.state.queue.size(), 1u);
    EXPECT_EQ(s.state.queue[0].operation, Operation(DeletePartition{data_id, 3}));
}

TEST_F(QueueConfirmFrames, NaoClosesWithoutQueueing) {
    ASSERT_EQ(open_queue_confirmation(s.state, "Excluir partição", "Excluir?", DeletePartition{data_id, 3}),
              std::nullopt);
    // Without drawn frames there would be no window rectangle to aim the click at.
    for (int i = 0; i < 3; ++i) frame();
    click(nao());
    EXPECT_FALSE(s.state.dialog.has_value());
    EXPECT_TRUE(s.state.queue.empty());
}

}  // namespace
}  // namespace halvorine
