// The bodies of the dialog kinds that have their own screens. Each draws into
// the body frame the host opened (`width` is the kind's width) with the
// values the host worked out for this frame, edits its payload in place and
// may write the outcome. The four small kinds are in small_dialogs.h.
#pragma once

#include <vector>

#include "dialogs/dialog.h"
#include "dialogs/inputs.h"
#include "dialogs/run_record.h"
#include "disks/model.h"

namespace halvorine {

struct AppState;
struct Viewport;

void draw_queue_confirm_dialog(float width, QueueConfirmDialog& dialog, DialogOutcome& outcome);
void draw_resize_dialog(float width, ResizeDialog& dialog, const AppState& state, DialogOutcome& outcome);
void draw_create_dialog(float width, CreateDialog& dialog, const NewPartitionInputs& inputs, DialogOutcome& outcome);
void draw_format_dialog(float width, FormatDialog& dialog, DialogOutcome& outcome);
void draw_letter_dialog(float width, LetterDialog& dialog, const LetterInputs& inputs, DialogOutcome& outcome);
void draw_label_dialog(float width, LabelDialog& dialog, FileSystemKind file_system, DialogOutcome& outcome);
void draw_split_dialog(float width, SplitDialog& dialog, const NewPartitionInputs& inputs, DialogOutcome& outcome);
void draw_merge_dialog(float width, MergeDialog& dialog, const AppState& state, DialogOutcome& outcome);
void draw_wipe_dialog(float width, WipeDialog& dialog, DialogOutcome& outcome);
void draw_properties_dialog(float width, const PropertiesInputs& inputs, DialogOutcome& outcome);
void draw_copy_wizard(float width, CopyWizard& wizard, const CopyWizardInputs& inputs, DialogOutcome& outcome);
void draw_recovery_wizard(float width, RecoveryWizard& wizard, const std::vector<Disk>& disks,
                          DialogOutcome& outcome);
void draw_surface_test_window(float width, SurfaceTestDialog& dialog, bool demo_shown, DialogOutcome& outcome);
void draw_check_window(float width, CheckDialog& dialog, bool demo_shown, DialogOutcome& outcome);
void draw_media_creator(float width, MediaCreatorDialog& dialog, DialogOutcome& outcome);
void draw_apply_dialog(float width, ApplyConfirmDialog& dialog, AppState& state, Viewport& viewport,
                       DialogOutcome& outcome);
// `snapshot`: the frame's one copy of the job, taken by the host.
void draw_execution_window(float width, ExecutionDialog& dialog, const ExecutionSnapshot& snapshot,
                           DialogOutcome& outcome);
// Sets `cancel` when the user asked to stop the simulation.
void draw_simulation_dialog(float width, const SimulationTick& tick, const AppState& state, bool& cancel);

}  // namespace halvorine
