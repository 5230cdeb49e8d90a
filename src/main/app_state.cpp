/*
 * Holds the program's working state around two disk lists: `disks`, the accepted layout, and
 * `planned`, the same layout with the queued operations applied. Creating or refreshing the state
 * fills both from one reading, queue_operation advances only `planned`, and commit_simulation
 * copies `planned` back over `disks`. Selection and lookups work on `planned`, so repair_selection
 * has to run after that list changes.
 */
#include "main/app_state.h"

#include <algorithm>
#include <utility>

#include "disks/free_areas.h"
#include "disks/names.h"
#include "disks/reader.h"
#include "ops/apply.h"
#include "ops/describe.h"
#include "platform/platform.h"

namespace halvorine {

namespace {

// The disk list to show and what goes with it: the system's disks when any
// can be read (and the demo flag is off), else the sample disks.
struct DiskReading {
    std::vector<Disk> disks;
    std::vector<char> other_letters;
    bool demo = true;
};

DiskReading read_current_disks(bool demo_requested, const SystemQueries& system) {
    DiskReading reading;
    // An empty read_disks function is skipped and ends in the sample disks, just like a reading
    // that finds no disk.
    if (!demo_requested && system.read_disks) {
        reading.disks = system.read_disks();
    }
    if (reading.disks.empty()) {
        reading.disks = demo_disks();
        // Returns before the letter query, so other_letters stays empty with the sample disks.
        reading.demo = true;
        return reading;
    }
    reading.demo = false;
    if (system.present_drive_letters) {
        reading.other_letters = system.present_drive_letters();
        remove_used_letters(reading.other_letters, reading.disks);
    }
    return reading;
}

}  // namespace

SystemQueries system_queries() {
    return SystemQueries{
        [] { return read_disks(); },
        [] { return present_drive_letters(); },
    };
}

AppState new_app_state(bool demo, std::optional<std::string> screenshot_path) {
    return new_app_state(demo, std::move(screenshot_path), system_queries());
}

AppState new_app_state(bool demo, std::optional<std::string> screenshot_path, SystemQueries system) {
    AppState state;
    // The queries must run before `system` is moved into the state below, where they are kept for
    // later refreshes.
    DiskReading reading = read_current_disks(demo, system);
    state.disks = std::move(reading.disks);
    state.other_drive_letters = std::move(reading.other_letters);
    state.demo_shown = reading.demo;
    state.planned = state.disks;
    state.selected_disk = state.disks.empty() ? 0 : state.disks.front().number;
    state.demo_requested = demo;
    state.screenshot_path = std::move(screenshot_path);
    state.system = std::move(system);
    return state;
}

void refresh_disks(AppState& state) {
    DiskReading reading = read_current_disks(state.demo_requested, state.system);
    state.demo_shown = reading.demo;
    state.other_drive_letters = std::move(reading.other_letters);
    // Copied before the move on the next line; the other way round, `planned` would receive a
    // moved-from list.
    state.planned = reading.disks;
    state.disks = std::move(reading.disks);
    // The queued operations were checked against the layout just replaced, so they are dropped
    // with it.
    state.queue.clear();
    state.simulated = false;
    repair_selection(state);
}

std::optional<std::string> queue_operation(AppState& state, Operation operation) {
    // Described before being applied, while `planned` still shows the layout the operation starts
    // from. A refused operation returns before reaching the queue.
    std::string description = describe_operation(operation, state.planned);
    if (auto refusal = apply_operation(operation, state.planned)) return refusal;
    state.queue.push_back(QueuedOperation{std::move(operation), std::move(description)});
    repair_selection(state);
    return std::nullopt;
}

void commit_simulation(AppState& state) {
    // Changes the lists in memory only. `planned` stays as it was, so the selection needs no
    // repair.
    state.disks = state.planned;
    state.queue.clear();
    state.simulated = true;
}

void repair_selection(AppState& state) {
    if (state.planned.empty()) {
        state.selected_disk = 0;
        state.selected_id.reset();
        return;
    }
    const Disk* disk = find_disk(state, state.selected_disk);
    if (!disk) {
        state.selected_disk = state.planned.front().number;
        // The id was chosen on a disk that is gone, so it must not carry over to the first disk.
        state.selected_id.reset();
        return;
    }
    if (state.selected_id && !partition_with_id(*disk, *state.selected_id)) state.selected_id.reset();
}

std::vector<char> assignable_drive_letters(const AppState& state) {
    // Based on `planned`, so letters taken by queued operations count before they are committed.
    return letters_not_in_set(free_drive_letters(state.planned, 'D', 'Z'), state.other_drive_letters);
}

void open_tab(AppState& state, ToolTab tab) {
    // A tab already open keeps its place and is only made active.
    if (std::find(state.open_tabs.begin(), state.open_tabs.end(), tab) == state.open_tabs.end())
        state.open_tabs.push_back(tab);
    state.active_tab = tab;
}

// The pointer refers into `planned`; do not keep it across a refresh or a queued operation.
const Disk* find_disk(const AppState& state, std::uint32_t number) {
    for (const Disk& disk : state.planned)
        if (disk.number == number) return &disk;
    return nullptr;
}

const Partition* selected_partition(const AppState& state) {
    if (!state.selected_id) return nullptr;
    const Disk* disk = find_disk(state, state.selected_disk);
    return disk ? partition_with_id(*disk, *state.selected_id) : nullptr;
}

std::vector<char> present_drive_letters() {
    return letters_in_drive_mask(platform::logical_drive_mask(), 0, 26);
}

std::uint64_t take_new_id(AppState& state) {
    return take_new_id_block(state, 1);
}

std::uint64_t take_new_id_block(AppState& state, std::uint64_t count) {
    // With the counter at 5 and a count of 3, the result is built from 5 and the counter moves to
    // 8, leaving 6 and 7 to the caller. A refresh does not reset the counter.
    const std::uint64_t n = state.next_new_id;
    state.next_new_id += count;
    return new_partition_id(n);
}

}  // namespace halvorine
