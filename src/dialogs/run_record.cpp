/*
 * Turns an execution job or a timed simulation into what its dialog shows, and carries out what
 * follows when it ends. For an execution, one snapshot feeds both the view and the saved record;
 * once it shows the run has ended, finish_ended_run saves the record and refreshes the disks. For
 * a simulation, progress is just the time since the first tick, and the queue is committed in the
 * frame where that time runs out.
 */
#include "dialogs/run_record.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "main/app_state.h"

namespace halvorine {

namespace {

constexpr const char* crlf = "\r\n";

std::string decimal(std::uint64_t value) { return std::to_string(value); }

}  // namespace

// ---------------------------------------------------------------- execution

ExecutionSnapshot take_execution_snapshot(const JobHandle<ExecState>& job) {
    ExecutionSnapshot snapshot;
    if (!job.has_job()) return snapshot;
    // The flag first: the worker sets it as its very last act, so whatever the
    // copy below holds is final once the flag was seen set.
    snapshot.running = job.is_running();
    // Copying before reading the flag could pair an unfinished state with a run that ended in
    // between, and the saved record would lack its last lines.
    snapshot.state = job.snapshot();
    return snapshot;
}

std::string run_record_text(const ExecState& state) {
    std::string text = "Halvorine - registro da execução";
    text += crlf;
    text += crlf;
    for (const std::string& line : state.lines) {
        text += line;
        text += crlf;
    }
    // A message marks a failed run; execution_view reads it the same way.
    if (state.message) {
        text += crlf;
        text += "Erro: ";
        text += *state.message;
        text += crlf;
    }
    return text;
}

std::string record_note_text(const SavedTextFile& saved) {
    if (saved.path) return "Registro salvo em: " + *saved.path;
    return "Não foi possível salvar o registro: " + saved.error.value_or(std::string());
}

ExecutionView execution_view(const ExecutionSnapshot& snapshot, const std::optional<std::string>& record_note) {
    const ExecState& s = snapshot.state;
    ExecutionView view;
    view.running = snapshot.running;
    const std::string of_total = decimal(s.completed_steps) + " de " + decimal(s.total_steps);
    // Tested before the message, so a failure summary appears only once the run has stopped.
    if (snapshot.running) {
        // `current_step` counts from 0: step 0 of 3 is shown as "Operação 1 de 3".
        view.running_text =
            "Operação " + decimal(s.current_step + 1) + " de " + decimal(s.total_steps) + ". Não desligue o computador.";
    } else if (s.message) {
        view.tone = SummaryTone::Failure;
        view.summary = "A execução parou. " + of_total + " operação(ões) concluída(s).";
    } else {
        view.tone = SummaryTone::Success;
        view.summary = of_total + " operação(ões) aplicada(s) com sucesso.";
    }
    // The max avoids dividing by zero when there are no steps; the bar then stays at 0.
    const double fraction =
        static_cast<double>(s.completed_steps) / static_cast<double>(std::max<std::uint64_t>(s.total_steps, 1));
    view.fraction = static_cast<float>(std::min(fraction, 1.0));
    view.lines = s.lines;
    view.message = s.message;
    if (s.message)
        view.advice =
            "Confira o estado atual dos discos na lista antes de tentar de novo. Uma operação com várias etapas pode "
            "ter sido feita em parte.";
    view.note = record_note;
    // There is one button in either state, which is why execution_click looks at `running` and not
    // at the button's index.
    if (snapshot.running)
        view.buttons = {{"Parar após a etapa atual", false, true}};
    else
        view.buttons = {{"Concluir", true, true}};
    return view;
}

ExecutionClick execution_click(bool running, std::optional<std::size_t> button) {
    if (!button) return ExecutionClick::None;
    return running ? ExecutionClick::StopAfterStep : ExecutionClick::Conclude;
}

bool finish_ended_run(AppState& state, ExecutionDialog& dialog, const ExecutionSnapshot& snapshot,
                      const SaveTextFile& save) {
    // A window without a job has no run to record.
    if (snapshot.running || dialog.record_note || !dialog.job.has_job()) return false;
    dialog.record_note = record_note_text(save(run_record_kind, run_record_text(snapshot.state)));
    // Whatever became of the record, the disks have changed (or may have).
    refresh_disks(state);
    return true;
}

// ---------------------------------------------------------------- simulation

SimulationTick simulation_tick(SimulationDialog& dialog, double now, std::size_t queued) {
    // The clock starts at the first tick, so that frame has progress 0.
    if (!dialog.started_at) dialog.started_at = now;
    SimulationTick tick;
    // An empty queue counts as one operation, so it still runs for one operation's time.
    tick.total = std::max<std::uint64_t>(queued, 1);
    // Measured in operations: 2.5 means two are done and the third is halfway.
    tick.progress = static_cast<float>((now - *dialog.started_at) / simulation_seconds_per_operation);
    return tick;
}

// The cast is reached only by values that fit, since converting NaN or an oversized float is
// undefined. With a total of 3, progress 2.5 gives index 2, and 3.0 is held at 2 so the final
// frame still names the last operation.
std::uint64_t simulation_index(float progress, std::uint64_t total) {
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    // 2^64 is exact in a float; anything from there on does not fit.
    constexpr float beyond = 18446744073709551616.0f;
    std::uint64_t index = 0;
    if (std::isnan(progress) || progress <= 0.0f)
        index = 0;
    else if (progress >= beyond)
        index = largest;
    else
        index = static_cast<std::uint64_t>(progress);
    return std::min(index, std::max<std::uint64_t>(total, 1) - 1);
}

// A NaN progress compares false, so it never counts as finished.
bool simulation_finished(const SimulationTick& tick) {
    return tick.progress >= static_cast<float>(tick.total);
}

SimulationView simulation_view(const SimulationTick& tick, const std::vector<QueuedOperation>& queue) {
    SimulationView view;
    const std::uint64_t index = simulation_index(tick.progress, tick.total);
    view.counter = "Operação " + decimal(index + 1) + " de " + decimal(tick.total);
    // With an empty queue the index is 0 and there is no entry to read, so the description is left
    // as it was.
    if (index < queue.size()) view.description = queue[static_cast<std::size_t>(index)].description;
    const float fraction = tick.progress / static_cast<float>(std::max<std::uint64_t>(tick.total, 1));
    // NaN is caught first because std::clamp would pass it through.
    view.fraction = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    view.buttons = {{"Cancelar", false, true}};
    return view;
}

void finish_simulation_frame(AppState& state, const SimulationTick& tick, bool closed, DialogOutcome& outcome) {
    // Closing wins over finishing: if both fall in the same frame, nothing is committed.
    if (closed) {
        outcome = DialogOutcome::Close{};
        return;
    }
    if (!simulation_finished(tick)) return;
    commit_simulation(state);
    outcome = DialogOutcome::Open{message_dialog(simulation_done_title, simulation_done_text)};
}

}  // namespace halvorine
