// The yes-or-no window of the actions that need nothing but a confirmation
// (convert a disk, delete all partitions, align, delete one partition,
// convert FAT32 to NTFS). The operation is tried on a copy of the planned
// layout before the window opens, so the user is never asked to confirm
// what cannot be queued; "Sim" hands it to the host, which queues it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "ops/operation.h"

namespace halvorine {

struct AppState;

inline constexpr const char* queue_confirm_warning =
    "A operação entra na fila. O disco só muda depois de Aplicar e confirmar.";

// Tries `operation` on a discarded copy of the planned list. On acceptance the
// dialog held so far is released and a QueueConfirmDialog with the three
// values takes the slot; on refusal the rule's sentence is returned and the
// state is left exactly as it was.
std::optional<std::string> open_queue_confirmation(AppState& state, std::string_view title, std::string question,
                                                   Operation operation);

// What the body shows: the question, the reminder, "Sim" and "Não".
struct QueueConfirmView {
    std::string question;
    std::string warning;
    std::vector<ButtonEntry> buttons;
};
QueueConfirmView queue_confirm_view(const QueueConfirmDialog& dialog);

// "Sim" (0): Queue with a copy of the operation; "Não" (1): Close; no click:
// Nothing. The dialog itself never changes.
DialogOutcome queue_confirm_click(const QueueConfirmDialog& dialog, std::optional<std::size_t> button);

}  // namespace halvorine
