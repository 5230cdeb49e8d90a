// The one application record behind the window, owned by the interface thread.
// Its invariant: `planned` is always `disks` with every queued operation
// applied in queue order, and the selection names an entry of `planned`.
// Nothing here draws; everything here can run without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dialogs/dialog.h"
#include "disks/model.h"
#include "jobs/benchmark_state.h"
#include "jobs/job_handle.h"
#include "jobs/space_scan_state.h"
#include "main/viewport.h"
#include "ops/operation.h"

namespace halvorine {

enum class ToolTab : std::uint8_t {
    Partitions = 0,     // "Gerenciamento de partição", always open
    DataRecovery = 1,   // "Recuperar dados"
    Benchmark = 2,      // "Benchmark de disco"
    SpaceAnalyser = 3,  // "Analisador de espaço"
    Manual = 4,         // "Manual"
};

// The two system queries the state makes. Held by the state so that a refresh
// asks the same source the start did; tests hand in fakes.
struct SystemQueries {
    std::function<std::vector<Disk>()> read_disks;
    std::function<std::vector<char>()> present_drive_letters;
};

// The running system's queries.
SystemQueries system_queries();

// The jobs whose end the interface waits for, as seen by one frame.
struct RunningJobs {
    bool benchmark = false;
    bool space_scan = false;
    bool surface_test = false;  // of the open surface-test window
    bool check = false;         // of the open file-system-check window
    bool execution = false;     // of the execution window, which paces its own repaints
};

struct AppState {
    std::uint32_t selected_disk = 0;
    std::optional<std::uint64_t> selected_id;  // absent: the disk itself is selected

    std::vector<Disk> disks;    // current layout: as read, or the sample disks
    std::vector<Disk> planned;  // `disks` with the queue applied
    std::vector<QueuedOperation> queue;

    std::vector<ToolTab> open_tabs{ToolTab::Partitions};
    ToolTab active_tab = ToolTab::Partitions;
    std::vector<char> other_drive_letters;  // present drives that no partition of `disks` carries

    std::vector<std::uint64_t> space_path;  // child indices from the scanned root
    std::optional<JobHandle<SpaceScanState>> space_job;
    std::optional<char> space_letter;
    std::uint64_t benchmark_size = 0;  // index into 64 MiB, 256 MiB, 1 GiB, 4 GiB
    std::optional<JobHandle<BenchmarkState>> benchmark_job;
    std::optional<char> benchmark_letter;

    std::optional<std::string> screenshot_path;  // screenshot mode is on when present
    std::optional<Dialog> dialog;                // at most one modal dialog
    std::set<std::string> collapsed_groups;      // titles of collapsed action groups
    std::shared_ptr<ScreenshotSlot> screenshot_slot = std::make_shared<ScreenshotSlot>();

    std::uint64_t next_new_id = 1;  // source of new partition ids; only grows
    std::uint32_t frame_count = 0;

    bool demo_shown = false;      // the sample disks are shown
    bool demo_requested = false;  // "--demo": never read the system's disks
    bool simulated = false;       // `disks` holds simulated changes
    bool menu_open = false;
    bool exit_confirmed = false;  // the window may close without the exit confirmation
    RunningJobs jobs_running;     // as the last frame saw them

    SystemQueries system;
};

// Reads the disks (unless `demo`); falls back to the sample disks when none
// can be read. Never fails.
AppState new_app_state(bool demo, std::optional<std::string> screenshot_path);
AppState new_app_state(bool demo, std::optional<std::string> screenshot_path, SystemQueries system);

// Reads the disks again (or rebuilds the sample disks), empties the queue,
// clears the simulated flag and repairs the selection.
void refresh_disks(AppState& state);

// Describes the operation against `planned`, applies it and appends it to the
// queue. On refusal returns the text and leaves planned, queue and selection
// exactly as they were.
std::optional<std::string> queue_operation(AppState& state, Operation operation);

// The planned layout becomes the current one and the queue is emptied;
// `simulated` stays set until the next refresh.
void commit_simulation(AppState& state);

// Makes the selection name a disk of `planned` (and an entry of it, or none).
void repair_selection(AppState& state);

// Letters 'D' to 'Z' that no planned partition carries and no other drive of
// the system uses, ascending.
std::vector<char> assignable_drive_letters(const AppState& state);

void open_tab(AppState& state, ToolTab tab);

// Look-ups in `planned`; null when absent. The pointers live until the next
// change of `planned`.
const Disk* find_disk(const AppState& state, std::uint32_t number);
const Partition* selected_partition(const AppState& state);

// Letters of the drives present in the system, ascending.
std::vector<char> present_drive_letters();

// New partition ids: 2^62 + 1 + n for the counter's value n. take_new_id
// advances the counter by 1, take_new_id_block by `count` (the block's first
// id is returned; the following ids belong to the same block).
std::uint64_t take_new_id(AppState& state);
std::uint64_t take_new_id_block(AppState& state, std::uint64_t count);

// The least number of ids the copy wizard reserves per frame. It covers a
// GPT table (128 entries), but an MBR disk may hold far more logical drives
// (the reader takes up to 16,384 entries): a disk copy of such a source
// takes a block as large as its entry count.
inline constexpr std::uint64_t copy_id_block = 201;

}  // namespace halvorine
