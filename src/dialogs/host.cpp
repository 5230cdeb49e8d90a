#include "dialogs/host.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <string>
#include <type_traits>
#include <utility>

#include "dialogs/bodies.h"
#include "dialogs/chrome.h"
#include "dialogs/inputs.h"
#include "dialogs/run_record.h"
#include "dialogs/small_dialogs.h"
#include "dialogs/text_files.h"
#include "main/app_state.h"
#include "main/viewport.h"
#include "theme/palette.h"
#include "theme/theme.h"

namespace halvorine {

namespace {

// One popup id for every kind: a dialog that replaces another keeps the same
// modal open, so no window is opened right after a modal closed.
constexpr const char* dialog_popup_id = "##dialog";

// The execution window repaints itself while its job runs.
constexpr double execution_repaint_seconds = 0.15;

// The backdrop is painted by the dialog itself, around its window, in full
// strength from the first frame: the toolkit's own dimming fades in over
// several frames, and an idle window draws no further frames.
void paint_backdrop() {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImVec2 a = viewport->Pos;
    const ImVec2 b(viewport->Pos.x + viewport->Size.x, viewport->Pos.y + viewport->Size.y);
    const ImVec2 lo = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    const ImVec2 hi(lo.x + size.x, lo.y + size.y);
    const ImU32 colour = IM_COL32(0, 0, 0, 80);
    draw->PushClipRect(a, b, false);
    draw->AddRectFilled(a, ImVec2(b.x, lo.y), colour);
    draw->AddRectFilled(ImVec2(a.x, hi.y), b, colour);
    draw->AddRectFilled(ImVec2(a.x, lo.y), ImVec2(lo.x, hi.y), colour);
    draw->AddRectFilled(ImVec2(hi.x, lo.y), ImVec2(b.x, hi.y), colour);
    draw->PopClipRect();
}

bool escape_pressed() {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
}

// What every kind's show step gets.
struct Frame {
    AppState& state;
    Viewport& viewport;
    DialogOutcome& outcome;
    float width;
    std::string title;
    bool escape;  // Escape was pressed while this is the topmost modal
};

template <class Body>
bool framed(const Frame& frame, Body&& body) {
    const bool close = begin_dialog_frame(frame.width, frame.title);
    body();
    end_dialog_frame();
    return close || frame.escape;
}

bool show_kind(Frame& f, MessageDialog& d) {
    return framed(f, [&] { draw_message_dialog(f.width, d.text, f.outcome); });
}
bool show_kind(Frame& f, AboutDialog&) {
    return framed(f, [&] { draw_about_dialog(f.width, f.outcome); });
}
bool show_kind(Frame& f, QueueConfirmDialog& d) {
    return framed(f, [&] { draw_queue_confirm_dialog(f.width, d, f.outcome); });
}
bool show_kind(Frame& f, ResizeDialog& d) {
    return framed(f, [&] { draw_resize_dialog(f.width, d, f.state, f.outcome); });
}
bool show_kind(Frame& f, CreateDialog& d) {
    const NewPartitionInputs inputs = new_partition_inputs(f.state);
    return framed(f, [&] { draw_create_dialog(f.width, d, inputs, f.outcome); });
}
bool show_kind(Frame& f, FormatDialog& d) {
    return framed(f, [&] { draw_format_dialog(f.width, d, f.outcome); });
}
bool show_kind(Frame& f, LetterDialog& d) {
    const LetterInputs inputs = letter_inputs(f.state, d);
    return framed(f, [&] { draw_letter_dialog(f.width, d, inputs, f.outcome); });
}
bool show_kind(Frame& f, LabelDialog& d) {
    const FileSystemKind file_system = label_file_system(f.state, d);
    return framed(f, [&] { draw_label_dialog(f.width, d, file_system, f.outcome); });
}
bool show_kind(Frame& f, SplitDialog& d) {
    const NewPartitionInputs inputs = new_partition_inputs(f.state);
    return framed(f, [&] { draw_split_dialog(f.width, d, inputs, f.outcome); });
}
bool show_kind(Frame& f, MergeDialog& d) {
    return framed(f, [&] { draw_merge_dialog(f.width, d, f.state, f.outcome); });
}
bool show_kind(Frame& f, WipeDialog& d) {
    return framed(f, [&] { draw_wipe_dialog(f.width, d, f.outcome); });
}
bool show_kind(Frame& f, PropertiesDialog& d) {
    const std::optional<PropertiesInputs> inputs = properties_inputs(f.state, d);
    if (!inputs) {
        // The disk has left the planned list: the window closes, with its
        // chrome drawn for this last frame so it does not flash empty.
        framed(f, [] {});
        f.outcome = DialogOutcome::Close{};
        return false;
    }
    return framed(f, [&] { draw_properties_dialog(f.width, *inputs, f.outcome); });
}
bool show_kind(Frame& f, CopyWizard& d) {
    const CopyWizardInputs inputs = copy_wizard_inputs(f.state, d);
    return framed(f, [&] { draw_copy_wizard(f.width, d, inputs, f.outcome); });
}
bool show_kind(Frame& f, RecoveryWizard& d) {
    const std::vector<Disk> disks = f.state.planned;
    return framed(f, [&] { draw_recovery_wizard(f.width, d, disks, f.outcome); });
}
bool show_kind(Frame& f, SurfaceTestDialog& d) {
    const bool demo = f.state.demo_shown;
    return framed(f, [&] { draw_surface_test_window(f.width, d, demo, f.outcome); });
}
bool show_kind(Frame& f, CheckDialog& d) {
    const bool demo = f.state.demo_shown;
    return framed(f, [&] { draw_check_window(f.width, d, demo, f.outcome); });
}
bool show_kind(Frame& f, MediaCreatorDialog& d) {
    return framed(f, [&] { draw_media_creator(f.width, d, f.outcome); });
}
bool show_kind(Frame& f, ApplyConfirmDialog& d) {
    return framed(f, [&] { draw_apply_dialog(f.width, d, f.state, f.viewport, f.outcome); });
}
bool show_kind(Frame& f, ExecutionDialog& d) {
    const ExecutionSnapshot snapshot = take_execution_snapshot(d.job);
    finish_ended_run(f.state, d, snapshot,
                     [](const std::string& kind, const std::string& text) { return save_text_file(kind, text); });
    framed(f, [&] { draw_execution_window(f.width, d, snapshot, f.outcome); });
    if (snapshot.running) f.viewport.request_repaint_after(execution_repaint_seconds);
    // Neither the close button nor Escape ends a run.
    return false;
}
bool show_kind(Frame& f, SimulationDialog& d) {
    const SimulationTick tick = simulation_tick(d, ImGui::GetTime(), f.state.queue.size());
    bool cancel = false;
    const bool close = framed(f, [&] { draw_simulation_dialog(f.width, tick, f.state, cancel); });
    // The window animates for as long as it is open.
    f.viewport.request_repaint();
    // Closing the window cancels the simulation without committing it.
    finish_simulation_frame(f.state, tick, close || cancel, f.outcome);
    return false;
}
bool show_kind(Frame& f, RefreshConfirmDialog&) {
    bool confirmed = false;
    const bool close =
        framed(f, [&] { draw_refresh_confirm_dialog(f.width, f.state.queue.size(), confirmed, f.outcome); });
    finish_refresh_confirm(f.state, confirmed);
    return close;
}
bool show_kind(Frame& f, ExitConfirmDialog&) {
    bool confirmed = false;
    const bool close = framed(f, [&] { draw_exit_confirm_dialog(f.width, confirmed, f.outcome); });
    finish_exit_confirm(f.state, f.viewport, confirmed);
    return close;
}

// The toolkit keeps what it remembers of a window's widgets (a collapsing
// section left open, say) with the window, and the scroll offset with each
// child window; every dialog is the same modal window, its scroll areas
// children of fixed ids: a new dialog starts from nothing, as its values do.
void forget_dialog_widgets() {
    const ImGuiWindow* modal = ImGui::FindWindowByName(dialog_popup_id);
    if (!modal) return;
    for (ImGuiWindow* window : GImGui->Windows) {
        if (window->RootWindow != modal) continue;
        window->StateStorage.Clear();
        window->Scroll = ImVec2(0.0f, 0.0f);
        window->ScrollTarget = ImVec2(FLT_MAX, FLT_MAX);
    }
}

// A modal left in the toolkit's popup stack keeps blocking the window behind
// it even when nothing draws it, so one found open without a dialog (its slot
// was emptied outside the host) is closed here. The public API can only close
// a popup from inside it, which would draw it for one more frame.
void close_orphaned_modal() {
    ImGuiContext& g = *GImGui;
    const ImGuiID id = ImGui::GetID(dialog_popup_id);  // as OpenPopup hashes it
    for (int level = 0; level < g.OpenPopupStack.Size; ++level) {
        if (g.OpenPopupStack[level].PopupId == id) {
            ImGui::ClosePopupToLevel(level, true);
            return;
        }
    }
}

}  // namespace

bool show_dialog(AppState& state, Viewport& viewport, Dialog& dialog, DialogOutcome& outcome) {
    paint_backdrop();
    // Inside our modal, a popup open at the next level (a combo list of the
    // body, say) sits above it; Escape then belongs to that popup. Keyboard
    // navigation closes such a list on Escape as the frame starts, before
    // this runs, so a list left open by the last frame counts as well.
    ImGuiStorage* memory = ImGui::GetStateStorage();
    const ImGuiID list_was_open = ImGui::GetID("##list-open");
    const bool list_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) ||
                           (!ImGui::IsWindowAppearing() && memory->GetBool(list_was_open));
    Frame frame{state, viewport, outcome, dialog_width(dialog), dialog_title(dialog), !list_open && escape_pressed()};
    const bool close = std::visit([&](auto& payload) { return show_kind(frame, payload); }, dialog);
    memory->SetBool(list_was_open, ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
    return close;
}

void apply_dialog_outcome(AppState& state, Dialog taken, bool close, DialogOutcome outcome) {
    if (close && outcome.is_nothing()) return;  // `taken` is released
    if (state.dialog) return;                   // stored during the frame: it wins over the outcome
    std::visit(
        [&](auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, DialogOutcome::Nothing>) {
                state.dialog = std::move(taken);
            } else if constexpr (std::is_same_v<T, DialogOutcome::Open>) {
                state.dialog = std::move(value.dialog);
            } else if constexpr (std::is_same_v<T, DialogOutcome::Queue>) {
                if (auto refusal = queue_operation(state, std::move(value.operation)))
                    state.dialog = message_dialog(queue_refusal_title, std::move(*refusal));
            }
        },
        outcome.value);
}

void host_dialog(AppState& state, Viewport& viewport) {
    // The backdrop is ours (see paint_backdrop); the toolkit's must not add to it.
    ImGui::GetStyle().Colors[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 0);
    if (!state.dialog) {
        close_orphaned_modal();
        return;
    }
    Dialog taken = std::move(*state.dialog);
    state.dialog.reset();

    if (!ImGui::IsPopupOpen(dialog_popup_id)) {
        forget_dialog_widgets();
        ImGui::OpenPopup(dialog_popup_id);
    }
    const float s = ui_scale();
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowContentSize(ImVec2(dialog_width(taken) * s, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f * s);
    // A modal is a popup: the toolkit fills it with the (translucent) popup colour.
    ImGui::PushStyleColor(ImGuiCol_PopupBg, im_vec4(palette::white));
    ImGui::PushStyleColor(ImGuiCol_Border, im_vec4(palette::title_bar_blue));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_AlwaysAutoResize;
    const bool open = ImGui::BeginPopupModal(dialog_popup_id, nullptr, flags);
    // Only the modal's own frame uses these; the body's widgets keep the theme.
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(3);
    if (!open) {
        state.dialog = std::move(taken);
        return;
    }

    DialogOutcome outcome;
    const bool close = show_dialog(state, viewport, taken, outcome);
    const bool kept = !close && outcome.is_nothing() && !state.dialog;
    apply_dialog_outcome(state, std::move(taken), close, std::move(outcome));
    if (!state.dialog) {
        ImGui::CloseCurrentPopup();
    } else if (!kept) {
        // Another dialog takes the window, also where no input caused it (a
        // simulation that ran out): it is first drawn in the next frame.
        forget_dialog_widgets();
        viewport.request_settle();
    }
    ImGui::EndPopup();
}

}  // namespace halvorine
