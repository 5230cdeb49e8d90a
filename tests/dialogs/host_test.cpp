/*
 * Feeds apply_dialog_outcome an application state on a fake system, then looks at what is left in
 * the state's dialog slot, queue and plan. A call takes the dialog a frame has edited, whether its
 * window was asked to close, and the outcome its body gave; the slot is empty at that moment
 * unless something was stored during the frame. The tests take the outcomes one by one, then check
 * that a dialog stored meanwhile beats them, and that dropping a dialog releases what it owns.
 */
#include "dialogs/host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <variant>

#include "dialogs/state_fixture.h"
#include "main/app_state.h"
#include "ops/apply.h"

namespace halvorine {
namespace {

using test::data_id;
using test::windows_id;

// The pointer leads into state.dialog, so it dies as soon as that slot is assigned or reset. Null
// stands for an empty slot as well as for another kind of dialog.
const MessageDialog* message_in(const AppState& state) {
    return state.dialog ? std::get_if<MessageDialog>(&*state.dialog) : nullptr;
}

class DialogHostOutcome : public ::testing::Test {
protected:
    test::StateWithFakeSystem s;
    // Must stay below s: members are initialised in declaration order, and this reference binds to
    // a field of s.
    AppState& state = s.state;
    // The label lets a test recognise this very dialog when it comes back in the slot.
    Dialog shown() { return FormatDialog{.label = "editado", .partition = data_id, .disk = 3}; }
};

TEST_F(DialogHostOutcome, NothingPutsTheEditedDialogBack) {
    apply_dialog_outcome(state, shown(), false, {});
    ASSERT_TRUE(state.dialog.has_value());
    EXPECT_EQ(std::get<FormatDialog>(*state.dialog).label, "editado");
}

TEST_F(DialogHostOutcome, CloseRequestWithoutOutcomeCloses) {
    apply_dialog_outcome(state, shown(), true, {});
    EXPECT_FALSE(state.dialog.has_value());
}

TEST_F(DialogHostOutcome, CloseOutcomeCloses) {
    apply_dialog_outcome(state, shown(), false, DialogOutcome::Close{});
    EXPECT_FALSE(state.dialog.has_value());
}

TEST_F(DialogHostOutcome, OpenReplacesTheDialogEvenAgainstACloseRequest) {
    for (bool close : {false, true}) {
        apply_dialog_outcome(state, shown(), close, DialogOutcome::Open{SimulationDialog{}});
        ASSERT_TRUE(state.dialog.has_value()) << close;
        EXPECT_TRUE(std::holds_alternative<SimulationDialog>(*state.dialog)) << close;
        // Without the reset the second pass would find the first pass's dialog in the slot, which
        // wins over any outcome, and the close request would go untested.
        state.dialog.reset();
    }
}

TEST_F(DialogHostOutcome, AcceptedQueueClosesTheDialog) {
    apply_dialog_outcome(state, shown(), false, DialogOutcome::Queue{DeletePartition{data_id, 3}});
    EXPECT_FALSE(state.dialog.has_value());
    ASSERT_EQ(state.queue.size(), 1u);
    EXPECT_EQ(state.queue[0].operation, Operation(DeletePartition{data_id, 3}));
}

TEST_F(DialogHostOutcome, RefusedQueueShowsTheReasonAndChangesNothing) {
    const std::vector<Disk> planned = state.planned;
    std::vector<Disk> probe = state.planned;
    // The same deletion is tried on a copy first, so the expected text comes from apply_operation
    // itself and state.planned stays untouched for the comparison at the end.
    const std::optional<std::string> reason = apply_operation(DeletePartition{windows_id, 3}, probe);
    ASSERT_TRUE(reason.has_value());

    apply_dialog_outcome(state, shown(), false, DialogOutcome::Queue{DeletePartition{windows_id, 3}});
    const MessageDialog* message = message_in(state);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->title, "Não foi possível adicionar a operação");
    EXPECT_EQ(message->text, *reason);
    EXPECT_TRUE(state.queue.empty());
    EXPECT_EQ(state.planned, planned);
}

TEST_F(DialogHostOutcome, ADialogStoredDuringTheFrameWinsOverEveryOutcome) {
    struct Case {
        const char* name;
        bool close;
        // A function instead of a value, so each case builds a new outcome at the call; lambdas
        // without captures convert to this pointer.
        DialogOutcome (*outcome)();
    };
    const Case cases[] = {
        {"nothing", false, [] { return DialogOutcome{}; }},
        {"close", false, [] { return DialogOutcome{DialogOutcome::Close{}}; }},
        {"open", false, [] { return DialogOutcome{DialogOutcome::Open{AboutDialog{}}}; }},
        {"queue", false, [] { return DialogOutcome{DialogOutcome::Queue{DeletePartition{data_id, 3}}}; }},
        {"open and close request", true, [] { return DialogOutcome{DialogOutcome::Open{AboutDialog{}}}; }},
    };
    for (const Case& c : cases) {
        state.dialog = message_dialog("O plano foi salvo", "O plano foi salvo em:\nC:\\plano.txt");
        apply_dialog_outcome(state, shown(), c.close, c.outcome());
        const MessageDialog* message = message_in(state);
        ASSERT_NE(message, nullptr) << c.name;
        EXPECT_EQ(message->title, "O plano foi salvo") << c.name;
        EXPECT_TRUE(state.queue.empty()) << c.name;  // the carried operation is dropped
    }
}

TEST_F(DialogHostOutcome, ReleasingAToolWindowStopsItsJob) {
    // The test holds its own share of the stop flag, because the job handle that also holds it is
    // gone by the time the flag is read.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    JobHandle<ExecState> job(std::make_shared<JobShared<ExecState>>(), stop, std::make_shared<std::atomic<bool>>(true));
    apply_dialog_outcome(state, ExecutionDialog{std::move(job), std::string("Registro salvo em: x")}, false,
                         DialogOutcome::Close{});
    EXPECT_FALSE(state.dialog.has_value());
    EXPECT_TRUE(stop->load());
}

}  // namespace
}  // namespace halvorine
