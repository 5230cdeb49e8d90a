/*
 * Checks the texts, buttons and click handling of the message, about, refresh and exit windows
 * without drawing them. Each view function returns plain data, and the matching click function
 * takes the index of the clicked button, or nothing, and returns an outcome. The two confirmations
 * work in two steps: the click only reports whether the user confirmed, and a separate finish call
 * then changes the state. The tests keep that order and look at the queue, the number of disk
 * reads and the exit flags after each finish.
 */
#include "dialogs/small_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/state_fixture.h"
#include "main/app_state.h"
#include "main/viewport.h"

namespace halvorine {
namespace {

using test::data_id;

TEST(MessageWindow, ShowsItsTextWithOneOkThatCloses) {
    const MessageView view = message_view("O plano foi salvo em:\nC:\\Users\\ana\\Documents\\Halvorine-plano-1.txt");
    EXPECT_EQ(view.text, "O plano foi salvo em:\nC:\\Users\\ana\\Documents\\Halvorine-plano-1.txt");
    EXPECT_EQ(view.buttons, (std::vector<ButtonEntry>{{"OK", true, true}}));
    // Index 0 is the only button. An empty click stands for a frame without one and must leave the
    // window open.
    EXPECT_TRUE(message_click(0).is_close());
    EXPECT_TRUE(message_click(std::nullopt).is_nothing());
}

TEST(AboutWindow, Texts) {
    const AboutView view = about_view();
    EXPECT_EQ(view.logo_size, 72.0f);
    EXPECT_EQ(view.heading, "Halvorine");
    EXPECT_EQ(view.version, "Versão 1.0.0");
    EXPECT_EQ(view.hint,
              "Gerenciador de partições para Windows 10 e 11. As operações são aplicadas pelas ferramentas de "
              "disco do próprio Windows, com permissão de administrador.");
    EXPECT_EQ(view.buttons, (std::vector<ButtonEntry>{{"Fechar", true, true}}));
    EXPECT_TRUE(about_click(0).is_close());
    EXPECT_TRUE(about_click(std::nullopt).is_nothing());
}

// Only the number changes; "operação(ões)" and "pendente(s)" serve for one operation as well as
// for several.
TEST(RefreshConfirmation, CountsTheQueuedOperations) {
    EXPECT_EQ(refresh_confirm_view(3).question, "Atualizar descarta 3 operação(ões) pendente(s). Continuar?");
    EXPECT_EQ(refresh_confirm_view(12).question, "Atualizar descarta 12 operação(ões) pendente(s). Continuar?");
    EXPECT_EQ(refresh_confirm_view(1).buttons,
              (std::vector<ButtonEntry>{{"Sim", true, true}, {"Não", false, true}}));
}

// Runs no click, "Não" and "Sim" against one state, in that order: the first two must leave the
// queued deletion in place for "Sim" to discard.
TEST(RefreshConfirmation, ClicksAndTheirEffect) {
    test::StateWithFakeSystem s;
    AppState& state = s.state;
    ASSERT_EQ(queue_operation(state, DeletePartition{data_id, 3}), std::nullopt);

    const ConfirmClick none = refresh_confirm_click(std::nullopt);
    EXPECT_FALSE(none.confirmed);
    EXPECT_TRUE(none.outcome.is_nothing());

    const ConfirmClick no = refresh_confirm_click(1);
    EXPECT_FALSE(no.confirmed);
    EXPECT_TRUE(no.outcome.is_close());
    // Called with false as well, since it is the flag, not the caller, that decides whether
    // anything is discarded.
    finish_refresh_confirm(state, no.confirmed);
    EXPECT_EQ(state.queue.size(), 1u);
    // The single read comes from building the fixture's state; declining must not add another.
    EXPECT_EQ(s.system->reads, 1);

    const ConfirmClick yes = refresh_confirm_click(0);
    EXPECT_TRUE(yes.confirmed);
    EXPECT_TRUE(yes.outcome.is_close());
    finish_refresh_confirm(state, yes.confirmed);
    EXPECT_TRUE(state.queue.empty());
    // Confirming reads the disks once more, which makes two reads in all.
    EXPECT_EQ(s.system->reads, 2);
    // With the queue gone nothing is left to apply, so the planned disks must equal the disks just
    // read.
    EXPECT_EQ(state.planned, state.disks);
}

TEST(ExitConfirmation, Texts) {
    const ConfirmView view = exit_confirm_view();
    EXPECT_EQ(view.question, "Há operações pendentes que serão descartadas. Sair mesmo assim?");
    EXPECT_EQ(view.buttons, (std::vector<ButtonEntry>{{"Sair", true, true}, {"Cancelar", false, true}}));
}

// The same state and viewport go through "Cancelar" first and "Sair" second, so the flags set at
// the end can come only from the second call.
TEST(ExitConfirmation, SairClosesTheWindowAndCancelarKeepsTheQueue) {
    test::StateWithFakeSystem s;
    AppState& state = s.state;
    ASSERT_EQ(queue_operation(state, DeletePartition{data_id, 3}), std::nullopt);

    Viewport viewport;
    const ConfirmClick cancel = exit_confirm_click(1);
    EXPECT_FALSE(cancel.confirmed);
    // Cancelling closes just this dialog; the application's window stays, as the unset close
    // command shows.
    EXPECT_TRUE(cancel.outcome.is_close());
    finish_exit_confirm(state, viewport, cancel.confirmed);
    EXPECT_FALSE(state.exit_confirmed);
    EXPECT_FALSE(viewport.close_command);
    EXPECT_EQ(state.queue.size(), 1u);

    // "Sair" reports nothing: the dialog stays while the window closes.
    const ConfirmClick leave = exit_confirm_click(0);
    EXPECT_TRUE(leave.confirmed);
    EXPECT_TRUE(leave.outcome.is_nothing());
    finish_exit_confirm(state, viewport, leave.confirmed);
    // Both are needed: the state remembers that the user agreed, and the viewport carries the
    // command that closes the window.
    EXPECT_TRUE(state.exit_confirmed);
    EXPECT_TRUE(viewport.close_command);
}

}  // namespace
}  // namespace halvorine
