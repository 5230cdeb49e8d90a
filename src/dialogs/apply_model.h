// The apply confirmation as plain values: what it shows and enables for the
// queue, the plan and the elevation state, and what a click on one of its
// buttons does. The only door to a real run: "Aplicar no disco" exists only
// with a step list and administrator rights, and is enabled only with the box
// ticked and, when a step may lose data, the exact word typed.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "disks/model.h"
#include "exec/execution_job.h"
#include "exec/plan.h"
#include "exec/step.h"
#include "jobs/job_handle.h"
#include "ops/operation.h"

namespace halvorine {

struct AppState;
struct Viewport;

inline constexpr const char* apply_confirmation_word = "APLICAR";

// Worked out anew on every frame the confirmation is shown.
struct ApplyInputs {
    ExecutionPlan plan;
    bool elevated = false;
};

// Sample disks and a committed simulation refuse at once; otherwise the plan
// of the current (not the planned) list. Pure.
ExecutionPlan apply_plan(const AppState& state, std::optional<char> program_letter);
// The same with the program's drive and the elevation asked of the system.
ApplyInputs apply_inputs(const AppState& state);

enum class ApplyAction { Apply, Simulate, SavePlan, Cancel, Elevate };

enum class ApplyMode {
    Refused,         // the refusal lines; nothing can run
    Confirm,         // elevated with a step list
    NeedsElevation,  // a step list, but no administrator rights
};

struct ApplyView {
    std::string question;
    std::vector<std::string> pending_rows;  // "{i}. {description}"
    ApplyMode mode = ApplyMode::Refused;
    std::vector<std::string> refusals;
    bool asks_word = false;  // some step may lose data
    std::vector<ButtonEntry> buttons;
    std::vector<ApplyAction> actions;  // one per button, same order
};

ApplyView apply_view(const std::vector<QueuedOperation>& queue, const ExecutionPlan& plan, bool elevated,
                     const ApplyConfirmDialog& dialog);

// The action of an accepted click; none for no click or a disabled entry.
std::optional<ApplyAction> apply_click(const ApplyView& view, std::optional<std::size_t> button);

// What the actions ask of the rest of the program; the tests put fakes here.
struct ApplyServices {
    std::function<bool()> relaunch_elevated;
    std::function<void(AppState&)> save_plan;
    std::function<JobHandle<ExecState>(std::vector<Disk>, std::vector<ExecStep>)> start_execution;
};
ApplyServices system_apply_services();

// Carries out an action. "Aplicar no disco" starts the run only when the
// plan is a step list (the view never offers it otherwise).
void run_apply_action(ApplyAction action, AppState& state, Viewport& viewport, const ExecutionPlan& plan,
                      const ApplyServices& services, DialogOutcome& outcome);

// The script as the preview shows it: every "; " becomes ";" and a line break.
std::string preview_script(const std::string& script);

}  // namespace halvorine
