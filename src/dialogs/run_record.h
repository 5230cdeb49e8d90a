// What the execution and simulation windows show, worked out from plain
// values: one frame's copy of the execution job, the run record written when
// it has ended, and the simulation's pacing by the toolkit's input clock.
// Nothing here draws; the windows in execution_window.cpp and
// simulation_window.cpp only lay these out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "dialogs/text_files.h"
#include "exec/execution_job.h"
#include "jobs/job_handle.h"
#include "ops/operation.h"

namespace halvorine {

struct AppState;

// ---------------------------------------------------------------- execution

// One frame's copy of the job. `running` is read before the state is copied,
// so a copy taken once the job was seen done already holds the final state.
struct ExecutionSnapshot {
    bool running = false;
    ExecState state;
};

// Takes the frame's one lock on the job. A handle without a job gives an
// ended run with nothing in it.
ExecutionSnapshot take_execution_snapshot(const JobHandle<ExecState>& job);

// "Halvorine - registro da execução", an empty line, the progress lines and,
// when the run ended with a message, an empty line and "Erro: " with it; CR LF
// after every line.
std::string run_record_text(const ExecState& state);

inline constexpr const char* run_record_kind = "registro";

// The note shown under the progress list once the record was saved (or not).
std::string record_note_text(const SavedTextFile& saved);

enum class SummaryTone { Success, Failure };

struct ExecutionView {
    bool running = false;
    std::string running_text;  // while running: "Operação {} de {}. Não desligue o computador."
    std::string summary;       // after the end
    SummaryTone tone = SummaryTone::Success;
    float fraction = 0.0f;  // completed / max(total, 1), at most 1
    std::vector<std::string> lines;
    std::optional<std::string> message;  // in error red, followed by `advice`
    std::string advice;
    std::optional<std::string> note;
    std::vector<ButtonEntry> buttons;
};
ExecutionView execution_view(const ExecutionSnapshot& snapshot, const std::optional<std::string>& record_note);

// What a click on the window's one button means: while running it asks the
// job to stop after its current step (the window stays); after the end it
// closes the window.
enum class ExecutionClick { None, StopAfterStep, Conclude };
ExecutionClick execution_click(bool running, std::optional<std::size_t> button);

// The host's work before the window is drawn. On the first frame that sees the
// job ended (no note yet) the record is saved through `save`, the note is set
// (which marks the record as written, so this happens once per window) and the
// disks are read again, which also empties the queue. Returns whether it did.
using SaveTextFile = std::function<SavedTextFile(const std::string& kind, const std::string& text)>;
bool finish_ended_run(AppState& state, ExecutionDialog& dialog, const ExecutionSnapshot& snapshot,
                      const SaveTextFile& save);

// ---------------------------------------------------------------- simulation

inline constexpr double simulation_seconds_per_operation = 0.7;

// One frame of the simulation: how many operations are "done" by now and how
// many there are (at least 1).
struct SimulationTick {
    float progress = 0.0f;
    std::uint64_t total = 1;
};

// Stamps the start on the first frame, then measures from it.
SimulationTick simulation_tick(SimulationDialog& dialog, double now, std::size_t queued);

// The operation shown: the progress truncated toward zero (0 below zero or for
// no number at all, the largest value beyond the 64-bit range), at most
// total - 1.
std::uint64_t simulation_index(float progress, std::uint64_t total);

// Every operation had its turn.
bool simulation_finished(const SimulationTick& tick);

struct SimulationView {
    std::string counter;                     // "Operação {} de {}"
    std::optional<std::string> description;  // the queued operation's, when there is one
    float fraction = 0.0f;                   // progress / total, within 0..1
    std::vector<ButtonEntry> buttons;
};
SimulationView simulation_view(const SimulationTick& tick, const std::vector<QueuedOperation>& queue);

inline constexpr const char* simulation_done_title = "Simulação concluída";
inline constexpr const char* simulation_done_text =
    "Todas as operações foram simuladas com sucesso. Nenhum disco foi alterado.";

// The host's work after the window is drawn: closing (close button, Escape or
// "Cancelar") ends it with nothing committed; otherwise, once finished, the
// planned layout becomes the current one and the completion message replaces
// the window. Leaves `outcome` as the body set it in every other case.
void finish_simulation_frame(AppState& state, const SimulationTick& tick, bool closed, DialogOutcome& outcome);

}  // namespace halvorine
