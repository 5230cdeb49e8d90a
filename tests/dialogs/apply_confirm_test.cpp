/*
 * Tests the dialog that stands between the queued disk operations and the real disk. The first
 * group builds a view from queue, plan and dialog fields, then checks its mode, texts, buttons and
 * the action a click gives. The second group runs those actions against fake services that only
 * count calls and keep their arguments. The closing test draws the real dialog in headless ImGui
 * frames. Tests that share the fixture follow one order: change state or queue operations first,
 * then build the view or run the action, because the plan is computed at that moment.
 */
#include <imgui.h>

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "dialogs/apply_model.h"
#include "dialogs/host.h"
#include "dialogs/state_fixture.h"
#include "main/app_state.h"
#include "main/viewport.h"
#include "theme/headless_context.h"
#include "theme/theme.h"

namespace halvorine {
namespace {

using test::data_id;

std::vector<std::string> texts(const ApplyView& view) {
    std::vector<std::string> out;
    for (const ButtonEntry& b : view.buttons) out.push_back(b.text);
    return out;
}

// The result points into view.buttons, so the view must outlive it. Null means that no button has
// exactly this text, which tests use to prove that a choice is not offered.
const ButtonEntry* button(const ApplyView& view, const std::string& text) {
    for (const ButtonEntry& b : view.buttons)
        if (b.text == text) return &b;
    return nullptr;
}

// Each call of view() computes the plan again from the current state, so a test that changes the
// queue, a flag or a dialog field builds a new view before checking it.
class ApplyConfirm : public ::testing::Test {
protected:
    test::StateWithFakeSystem s;
    // Refers into s, so s is declared first and is constructed by the time this binds.
    AppState& state = s.state;
    ApplyConfirmDialog dialog;

    // Fails the test when queue_operation returns a value, its sign of refusal. ASSERT needs a
    // void function and, on failure, leaves only this helper, not the test that called it.
    void queue(Operation op) { ASSERT_FALSE(queue_operation(state, std::move(op)).has_value()); }
    ExecutionPlan plan() { return apply_plan(state, std::nullopt); }
    ApplyView view(bool elevated) { return apply_view(state.queue, plan(), elevated, dialog); }
    void create_ext4() {
        const Partition* free = test::first_free_area(state.planned, 7);
        ASSERT_NE(free, nullptr);
        CreatePartition create;
        create.new_id = take_new_id(state);
        // Places the partition at the start of the free area on disk 7 and takes 1 GiB of it.
        create.offset = free->offset;
        create.size = 1 * GiB;
        create.disk = 7;
        create.file_system = FileSystemKind::Ext4;
        queue(create);
    }
};

TEST_F(ApplyConfirm, SampleDisksAndSimulationsRefuseWithTheirOneLine) {
    struct Case {
        bool demo;
        bool simulated;
        std::string line;
    };
    // The second row sets both flags and still expects the sample data line alone, so that reason
    // comes before the simulation one and the two are not added up.
    const Case cases[] = {
        {true, false, "A tela mostra dados de exemplo."},
        {true, true, "A tela mostra dados de exemplo."},
        {false, true, "A lista já inclui uma simulação. Clique em Atualizar e prepare as operações de novo."},
    };
    // With a valid operation queued, the refusal can only come from the flags and not from an
    // empty list.
    queue(ChangeLabel{"Dados", data_id, 3});
    for (const Case& c : cases) {
        state.demo_shown = c.demo;
        state.simulated = c.simulated;
        for (bool elevated : {true, false}) {  // the refusal wins over missing rights
            const ApplyView v = view(elevated);
            EXPECT_EQ(v.mode, ApplyMode::Refused);
            EXPECT_EQ(v.refusals, std::vector<std::string>{c.line});
            EXPECT_EQ(texts(v), (std::vector<std::string>{"Só simular", "Salvar plano", "Cancelar"}));
            // There is no apply button in this mode, so the highlight falls on the simulation, now
            // the first button.
            EXPECT_TRUE(v.buttons[0].highlighted);
            EXPECT_FALSE(v.buttons[1].highlighted || v.buttons[2].highlighted);
        }
    }
}

TEST_F(ApplyConfirm, AnOperationThatCanOnlyBeSimulatedRefusesThePlan) {
    queue(ChangeLabel{"Dados", data_id, 3});
    create_ext4();
    const ApplyView v = view(true);
    EXPECT_EQ(v.mode, ApplyMode::Refused);
    ASSERT_EQ(v.refusals.size(), 1u);
    // Searching backwards from position 0 makes this a starts-with check. The number is the place
    // in the queue counted from 1: the label change is 1, the ext4 creation is 2.
    EXPECT_EQ(v.refusals[0].rfind("2. ", 0), 0u) << v.refusals[0];
    EXPECT_EQ(button(v, "Aplicar no disco"), nullptr);
    EXPECT_EQ(button(v, "Abrir como administrador"), nullptr);
}

TEST_F(ApplyConfirm, EmptyQueueNeedsOnlyTheBox) {
    ApplyView v = view(true);
    EXPECT_EQ(v.question, "Aplicar 0 operação(ões) pendente(s)?");
    EXPECT_TRUE(v.pending_rows.empty());
    EXPECT_EQ(v.mode, ApplyMode::Confirm);
    EXPECT_FALSE(v.asks_word);
    EXPECT_EQ(texts(v), (std::vector<std::string>{"Aplicar no disco", "Só simular", "Salvar plano", "Cancelar"}));
    EXPECT_FALSE(v.buttons[0].enabled);
    // A click on a disabled button gives no action, so the enabled flag guards the action as well
    // as the look.
    EXPECT_FALSE(apply_click(v, 0));
    dialog.backup_confirmed = true;
    v = view(true);
    EXPECT_TRUE(v.buttons[0].enabled);
    EXPECT_EQ(apply_click(v, 0), ApplyAction::Apply);
}

TEST_F(ApplyConfirm, StepsThatCannotLoseDataAskNoWord) {
    queue(ChangeLabel{"Dados", data_id, 3});
    dialog.backup_confirmed = true;
    const ApplyView v = view(true);
    EXPECT_EQ(v.pending_rows, std::vector<std::string>{"1. " + state.queue[0].description});
    EXPECT_FALSE(v.asks_word);
    EXPECT_TRUE(button(v, "Aplicar no disco")->enabled);
}

// The deletion alone brings in the word, even though the label change queued before it would not
// ask for one.
TEST_F(ApplyConfirm, DataLossNeedsTheBoxAndTheExactWord) {
    queue(ChangeLabel{"Dados", data_id, 3});
    queue(DeletePartition{data_id, 3});
    struct Case {
        bool box;
        std::string word;
        bool enabled;
    };
    // Only the first row enables the button. The others drop the box, leave the word empty, change
    // its case, add a blank at either end or add a letter, so the text is compared without
    // trimming or case folding.
    const Case cases[] = {
        {true, "APLICAR", true},   {false, "APLICAR", false}, {true, "", false},
        {true, "aplicar", false},  {true, " APLICAR", false}, {true, "APLICAR ", false},
        {true, "APLICARR", false}, {true, "Aplicar", false},
    };
    for (const Case& c : cases) {
        dialog.backup_confirmed = c.box;
        dialog.confirmation_text = c.word;
        const ApplyView v = view(true);
        EXPECT_TRUE(v.asks_word);
        EXPECT_EQ(v.question, "Aplicar 2 operação(ões) pendente(s)?");
        EXPECT_EQ(v.buttons[0].enabled, c.enabled) << c.box << " '" << c.word << "'";
        EXPECT_EQ(apply_click(v, 0).has_value(), c.enabled);
    }
}

TEST_F(ApplyConfirm, WithoutRightsTheRestartTakesThePlaceOfApplying) {
    queue(DeletePartition{data_id, 3});
    // Box and word are both filled in, so the missing rights are the only thing left that can
    // change the mode.
    dialog.backup_confirmed = true;
    dialog.confirmation_text = "APLICAR";
    const ApplyView v = view(false);
    EXPECT_EQ(v.mode, ApplyMode::NeedsElevation);
    EXPECT_EQ(texts(v),
              (std::vector<std::string>{"Abrir como administrador", "Só simular", "Salvar plano", "Cancelar"}));
    EXPECT_TRUE(v.buttons[0].highlighted);
    EXPECT_EQ(apply_click(v, 0), ApplyAction::Elevate);
    EXPECT_EQ(apply_click(v, 1), ApplyAction::Simulate);
    EXPECT_EQ(apply_click(v, 2), ApplyAction::SavePlan);
    EXPECT_EQ(apply_click(v, 3), ApplyAction::Cancel);
    // Four buttons have the indexes 0 to 3, so 4 is just past the end. It gives no action, and
    // neither does nullopt, which stands for a frame without a click.
    EXPECT_FALSE(apply_click(v, 4));
    EXPECT_FALSE(apply_click(v, std::nullopt));
}

// What the actions did, with fakes in place of the system.
class ApplyActions : public ApplyConfirm {
protected:
    Viewport viewport;
    // Filled by run(). A test that runs several actions resets it in between, so that an old
    // result cannot pass for a new one.
    DialogOutcome outcome;
    bool relaunch_accepts = false;
    int relaunches = 0;
    int saves = 0;
    int starts = 0;
    std::vector<Disk> started_disks;
    std::vector<ExecStep> started_steps;

    // The lambdas capture this and write to the counters here, so the services must not outlive
    // the fixture.
    ApplyServices services() {
        return ApplyServices{
            .relaunch_elevated =
                [this] {
                    ++relaunches;
                    return relaunch_accepts;
                },
            .save_plan =
                [this](AppState& st) {
                    ++saves;
                    st.dialog = message_dialog("Plano salvo", "x");
                },
            .start_execution =
                [this](std::vector<Disk> disks, std::vector<ExecStep> steps) {
                    ++starts;
                    started_disks = std::move(disks);
                    started_steps = std::move(steps);
                    // An empty handle is enough, since the tests look at what was passed in and
                    // not at a running job.
                    return JobHandle<ExecState>{};
                },
        };
    }
    void run(ApplyAction action) { run_apply_action(action, state, viewport, plan(), services(), outcome); }
    // Null when the outcome is not Open or holds another dialog type. The pointer leads into
    // outcome and is invalid once that is reassigned.
    template <class T>
    const T* opened() {
        auto* open = std::get_if<DialogOutcome::Open>(&outcome.value);
        return open ? std::get_if<T>(&open->dialog) : nullptr;
    }
};

TEST_F(ApplyActions, ApplyStartsTheRunOnCopiesOfTheCurrentListAndThePlan) {
    queue(DeletePartition{data_id, 3});
    const std::vector<Disk> current = state.disks;
    // std::get throws if the plan was refused, which fails the test here instead of comparing
    // against nothing.
    const auto steps = std::get<PlannedSteps>(plan()).steps;
    ASSERT_EQ(steps.size(), 1u);
    run(ApplyAction::Apply);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(started_disks, current);  // the list as read, not the planned one
    // The queued deletion makes the two lists differ; without it, this check could not tell which
    // one was passed.
    EXPECT_NE(started_disks, state.planned);
    EXPECT_EQ(started_steps, steps);
    const ExecutionDialog* execution = opened<ExecutionDialog>();
    ASSERT_NE(execution, nullptr);
    EXPECT_FALSE(execution->record_note.has_value());
}

TEST_F(ApplyActions, ApplyNeverStartsARefusedPlan) {
    state.demo_shown = true;
    // run() computes the plan after the flag is set, so the action itself meets a refused plan,
    // without a view to hide the button.
    run(ApplyAction::Apply);
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(outcome.is_nothing());
}

TEST_F(ApplyActions, SimulateCancelAndSave) {
    queue(ChangeLabel{"Dados", data_id, 3});
    run(ApplyAction::Simulate);
    const SimulationDialog* simulation = opened<SimulationDialog>();
    ASSERT_NE(simulation, nullptr);
    EXPECT_FALSE(simulation->started_at.has_value());

    outcome = {};
    run(ApplyAction::Cancel);
    EXPECT_TRUE(outcome.is_close());

    // The stored message wins over the confirmation the host puts back.
    outcome = {};
    run(ApplyAction::SavePlan);
    EXPECT_EQ(saves, 1);
    apply_dialog_outcome(state, ApplyConfirmDialog{}, false, std::move(outcome));
    ASSERT_TRUE(state.dialog.has_value());
    EXPECT_EQ(std::get<MessageDialog>(*state.dialog).title, "Plano salvo");
}

TEST_F(ApplyActions, AcceptedRestartClosesTheWindowWithoutAsking) {
    queue(ChangeLabel{"Dados", data_id, 3});
    relaunch_accepts = true;
    run(ApplyAction::Elevate);
    EXPECT_EQ(relaunches, 1);
    // Both are needed: one asks the window to close, the other marks the exit as already
    // confirmed.
    EXPECT_TRUE(state.exit_confirmed);
    EXPECT_TRUE(viewport.close_command);
    EXPECT_TRUE(outcome.is_close());
}

TEST_F(ApplyActions, RefusedRestartSaysSoAndChangesNothing) {
    queue(ChangeLabel{"Dados", data_id, 3});
    const auto queue_before = state.queue;
    // relaunch_accepts is still false here, so the fake answers as if the restart was refused.
    run(ApplyAction::Elevate);
    EXPECT_FALSE(state.exit_confirmed);
    EXPECT_FALSE(viewport.close_command);
    const MessageDialog* message = opened<MessageDialog>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->title, "Permissão não concedida");
    EXPECT_EQ(message->text, "O Windows não abriu o programa como administrador. Nada foi alterado.");
    EXPECT_EQ(state.queue, queue_before);
}

TEST(ApplyPreview, BreaksTheScriptAfterEachSeparator) {
    EXPECT_EQ(preview_script("$d = Get-Disk 3; $p = 1; Write-Output 'HLV-OK'"),
              "$d = Get-Disk 3;\n$p = 1;\nWrite-Output 'HLV-OK'");
    // Of three semicolons only the second breaks the line: the first has no blank after it and the
    // last ends the text. The blank before the second one stays.
    EXPECT_EQ(preview_script("a;b ; c;"), "a;b ;\nc;");
    EXPECT_EQ(preview_script("a;  b"), "a;\n b");  // only one blank belongs to the separator
    EXPECT_EQ(preview_script(""), "");
}

// The real body through headless frames, with the system's own elevation
// answer (either screen must draw and stay open without input).
TEST_F(ApplyConfirm, BodyDrawsAndStaysOpenWithoutInput) {
    queue(DeletePartition{data_id, 3});
    const test::HeadlessContext imgui;
    for (bool demo : {false, true}) {
        state.demo_shown = demo;
        // Starts each round with a ticked box and a half-typed word, values that differ from an
        // empty dialog, so losing them between frames would show.
        state.dialog = ApplyConfirmDialog{true, "APL"};
        for (int i = 0; i < 3; ++i) {
            Viewport viewport;
            ImGui::NewFrame();
            // Drawing has to happen between NewFrame and Render. Three rounds also cover the
            // dialog being put back into the state and drawn again.
            host_dialog(state, viewport);
            ImGui::Render();
        }
        ASSERT_TRUE(state.dialog.has_value());
        const auto* kept = std::get_if<ApplyConfirmDialog>(&*state.dialog);
        ASSERT_NE(kept, nullptr);
        EXPECT_TRUE(kept->backup_confirmed);
        EXPECT_EQ(kept->confirmation_text, "APL");
    }
}

}  // namespace
}  // namespace halvorine
