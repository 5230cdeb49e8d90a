/*
 * Takes the apply confirmation from program state to a carried-out action. apply_inputs builds the
 * plan and asks the system about elevation, apply_view turns both into texts and buttons,
 * apply_click maps a button index back to an action, and run_apply_action performs it through
 * ApplyServices and may set the outcome. The view's buttons and actions are parallel lists, so a
 * clicked index has to be resolved against the view that was drawn.
 */
#include "dialogs/apply_model.h"

#include <utility>
#include <variant>

#include "dialogs/text_files.h"
#include "main/app_state.h"
#include "main/viewport.h"
#include "platform/platform.h"

namespace halvorine {

// Sample data is tested first, so its message is the one shown when both flags are set.
ExecutionPlan apply_plan(const AppState& state, std::optional<char> program_letter) {
    if (state.demo_shown) return RefusedPlan{{"A tela mostra dados de exemplo."}};
    if (state.simulated)
        return RefusedPlan{{"A lista já inclui uma simulação. Clique em Atualizar e prepare as operações de novo."}};
    return build_execution_plan(state.disks, state.queue, program_letter);
}

ApplyInputs apply_inputs(const AppState& state) {
    ApplyInputs inputs{apply_plan(state, program_drive_letter()), false};
    inputs.elevated = platform::is_elevated();
    return inputs;
}

ApplyView apply_view(const std::vector<QueuedOperation>& queue, const ExecutionPlan& plan, bool elevated,
                     const ApplyConfirmDialog& dialog) {
    ApplyView view;
    view.question = "Aplicar " + std::to_string(queue.size()) + " operação(ões) pendente(s)?";
    for (std::size_t i = 0; i < queue.size(); ++i)
        view.pending_rows.push_back(std::to_string(i + 1) + ". " + queue[i].description);

    // Fills both lists together, which keeps button i paired with action i; an entry pushed to
    // only one would shift the meaning of later clicks.
    auto add = [&view](const char* text, bool highlighted, bool enabled, ApplyAction action) {
        view.buttons.push_back({text, highlighted, enabled});
        view.actions.push_back(action);
    };

    // A refusal is tested before elevation, so a plan that cannot run never offers a restart as
    // administrator, and the std::get below is reached only with RefusedPlan ruled out.
    if (const RefusedPlan* refused = std::get_if<RefusedPlan>(&plan)) {
        view.mode = ApplyMode::Refused;
        view.refusals = refused->lines;
        add("Só simular", true, true, ApplyAction::Simulate);
    } else if (elevated) {
        view.mode = ApplyMode::Confirm;
        // With a risky step and the box ticked, "aplicar" leaves the button disabled and "APLICAR"
        // enables it; without such a step the box alone is enough.
        view.asks_word = any_step_may_lose_data(std::get<PlannedSteps>(plan).steps);
        // Nothing is trimmed or case-folded: only the exact word counts.
        const bool enabled =
            dialog.backup_confirmed && (!view.asks_word || dialog.confirmation_text == apply_confirmation_word);
        add("Aplicar no disco", true, enabled, ApplyAction::Apply);
        add("Só simular", false, true, ApplyAction::Simulate);
    } else {
        view.mode = ApplyMode::NeedsElevation;
        add("Abrir como administrador", true, true, ApplyAction::Elevate);
        add("Só simular", false, true, ApplyAction::Simulate);
    }
    add("Salvar plano", false, true, ApplyAction::SavePlan);
    add("Cancelar", false, true, ApplyAction::Cancel);
    return view;
}

std::optional<ApplyAction> apply_click(const ApplyView& view, std::optional<std::size_t> button) {
    const std::optional<std::size_t> entry = accepted_click(view.buttons, button);
    // The same index differs by mode: 1 is SavePlan when refused, Simulate otherwise.
    if (!entry || *entry >= view.actions.size()) return std::nullopt;
    return view.actions[*entry];
}

ApplyServices system_apply_services() {
    return ApplyServices{
        .relaunch_elevated = [] { return platform::relaunch_elevated(); },
        .save_plan = [](AppState& state) { save_plan(state); },
        .start_execution =
            [](std::vector<Disk> disks, std::vector<ExecStep> steps) {
                return start_execution_job(std::move(disks), std::move(steps));
            },
    };
}

void run_apply_action(ApplyAction action, AppState& state, Viewport& viewport, const ExecutionPlan& plan,
                      const ApplyServices& services, DialogOutcome& outcome) {
    switch (action) {
        case ApplyAction::Simulate: outcome = DialogOutcome::Open{SimulationDialog{}}; break;
        case ApplyAction::SavePlan:
            // The message it stores in the slot wins over any outcome.
            services.save_plan(state);
            break;
        case ApplyAction::Cancel: outcome = DialogOutcome::Close{}; break;
        case ApplyAction::Apply: {
            const PlannedSteps* planned = std::get_if<PlannedSteps>(&plan);
            if (!planned) break;
            // The worker gets its own copies: the state may change while it runs.
            std::vector<Disk> disks = state.disks;
            std::vector<ExecStep> steps = planned->steps;
            ExecutionDialog execution;
            execution.job = services.start_execution(std::move(disks), std::move(steps));
            outcome = DialogOutcome::Open{std::move(execution)};
            break;
        }
        case ApplyAction::Elevate:
            // The program closes only once the relaunch has succeeded; otherwise it stays open and
            // shows a message. exit_confirmed is set before close(), so code reacting to the close
            // already finds it set.
            if (services.relaunch_elevated()) {
                state.exit_confirmed = true;
                viewport.close();
                outcome = DialogOutcome::Close{};
            } else {
                outcome = DialogOutcome::Open{message_dialog(
                    "Permissão não concedida", "O Windows não abriu o programa como administrador. Nada foi alterado.")};
            }
            break;
    }
}

// Two characters replace two, so the result is exactly as long as the script: "a; b;c;" becomes
// "a;", a line break, then "b;c;". Only one space per semicolon is dropped, and a final semicolon
// stays as it is.
std::string preview_script(const std::string& script) {
    std::string shown;
    shown.reserve(script.size());
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (script[i] == ';' && i + 1 < script.size() && script[i + 1] == ' ') {
            shown += ";\n";
            ++i;
        } else {
            shown += script[i];
        }
    }
    return shown;
}

}  // namespace halvorine
