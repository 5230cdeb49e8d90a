// What happens when the user picks an action (panel, toolbar, context menu):
// it opens the action's dialog with its initial values, opens a queue
// confirmation, queues a yes-or-no operation at once, starts the file
// explorer, or refuses with one sentence. Every check reads the planned
// layout, never the current one. A refusal leaves the state exactly as it
// was; showing it is the caller's (open_action_dialog).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "disks/model.h"

namespace halvorine {

struct AppState;
enum class ActionId : std::uint8_t;  // numbered in main_view/actions.h

// Starts a program without waiting for it: none, or the system's text for the
// failure. The explorer action goes through it; tests hand in a fake.
using ProcessStarter =
    std::function<std::optional<std::string>(const std::string& program, const std::vector<std::string>& arguments)>;

// None when the action was carried out (a dialog opened, an operation queued,
// the explorer started), else the refusal sentence. Side effects: at most one
// of those three. The explorer is started through platform::start_detached.
std::optional<std::string> perform_action(AppState& state, ActionId action);
std::optional<std::string> perform_action(AppState& state, ActionId action, const ProcessStarter& start);

inline constexpr const char* select_partition_refusal = "Selecione uma partição.";

// The copy of the selected entry when it is a partition (not a free area),
// else the sentence "Selecione uma partição.".
std::variant<Partition, std::string> selected_partition_or_error(const std::optional<Partition>& entry);

// The size a split preset keeps: the used bytes and half of the free ones,
// never below the shrink limit, aligned up to a MiB.
std::uint64_t split_kept_size(const Partition& partition);

// The part of a free area a new partition is preset to: its start aligned up
// to a MiB and its size aligned down to a MiB.
struct CreateArea {
    std::uint64_t start = 0;
    std::uint64_t size = 0;
};
CreateArea create_area(const Partition& free_area);

// The explorer's one argument for a drive: "E:\".
std::string explorer_argument(char letter);

}  // namespace halvorine
