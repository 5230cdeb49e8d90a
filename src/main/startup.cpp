/*
 * Turns the command line into start options and builds the first application state from them.
 * `create_app` installs the fonts, has the disks read, then lets `apply_view` bring the state to a
 * named view by selecting, queueing, opening a tab or opening a dialog. The sample operations go
 * through the same `queue_operation` as others, so `planned` and the queue stay in step. Views
 * that need a partition all start from the one `find_view_target` picks.
 */
#include "main/startup.h"

#include <algorithm>
#include <utility>

#include "main_view/actions.h"
#include "ops/rules.h"
#include "theme/theme.h"

namespace halvorine {

namespace {

// The argument after the first `name`, when there is one.
std::optional<std::string> value_after(const std::vector<std::string>& arguments, const std::string& name) {
    const auto found = std::find(arguments.begin(), arguments.end(), name);
    // An option at the very end has no value and counts as absent.
    if (found == arguments.end() || std::next(found) == arguments.end()) return std::nullopt;
    return *std::next(found);
}

}  // namespace

StartOptions parse_arguments(const std::vector<std::string>& arguments) {
    StartOptions options;
    options.screenshot_path = value_after(arguments, "--screenshot");
    options.view = value_after(arguments, "--view");
    options.demo = std::find(arguments.begin(), arguments.end(), "--demo") != arguments.end();
    return options;
}

// One argument of whatever kind, such as "--demo" or "--screenshot", is enough to start without
// asking for elevation.
bool asks_for_elevation(const std::vector<std::string>& arguments) { return arguments.empty(); }

WindowOptions window_options(bool screenshot_mode) {
    WindowOptions options;
    // A window opened for a screenshot neither takes the focus nor covers other windows.
    options.activate = !screenshot_mode;
    options.always_on_bottom = screenshot_mode;
    return options;
}

std::optional<ViewTarget> find_view_target(const std::vector<Disk>& planned) {
    for (const Disk& disk : planned) {
        for (const Partition& entry : disk.partitions) {
            // The first match in disk order wins. The result holds a disk number and an id, not a
            // pointer, so it stays usable after `planned` changes.
            if (entry.letter && !has_windows_flag(entry)) return ViewTarget{disk.number, entry.id};
        }
    }
    return std::nullopt;
}

std::uint64_t sample_kept_size(const Partition& target) {
    // Keeps the minimum plus half of the rest, rounded down to whole MiB. For a minimum of 100 MiB
    // and a size of 501 MiB that is 300.5, so 300 MiB. The subtraction is unsigned and relies on
    // the size being no less than the minimum.
    const std::uint64_t minimum = minimum_partition_size(target);
    const std::uint64_t kept = minimum + (target.size - minimum) / 2;
    return kept / MiB * MiB;
}

namespace {

std::optional<ViewTarget> select_view_target(AppState& state) {
    const auto target = find_view_target(state.planned);
    // Without a match the selection stays as `new_app_state` left it.
    if (target) {
        state.selected_disk = target->disk;
        state.selected_id = target->id;
    }
    return target;
}

// Split the target and delete the new part again: two operations whose sum
// leaves the target smaller with free space behind it. Refusals are dropped.
void queue_sample_operations(AppState& state, const ViewTarget& target) {
    const Disk* disk = find_disk(state, target.disk);
    // The disk and the entry are looked up afresh by number and id, and nothing is queued when
    // either is gone.
    if (!disk) return;
    const auto entry = std::find_if(disk->partitions.begin(), disk->partitions.end(),
                                    [&](const Partition& p) { return p.id == target.id; });
    if (entry == disk->partitions.end()) return;
    const Partition copy = *entry;
    // Taken before the split is queued because both operations must name the same new partition:
    // the split creates it under this id and the delete finds it by the id.
    const std::uint64_t new_id = take_new_id(state);
    SplitPartition split;
    split.id = copy.id;
    split.kept_size = sample_kept_size(copy);
    split.new_id = new_id;
    split.disk = target.disk;
    (void)queue_operation(state, Operation{split});
    DeletePartition remove;
    remove.id = new_id;
    remove.disk = target.disk;
    (void)queue_operation(state, Operation{remove});
}

// The first free area of the disk in the planned list becomes the selection.
bool select_first_free_area(AppState& state, std::uint32_t disk_number) {
    // The search runs on `planned`, so it sees free space that queued operations have made, not
    // only what was on the disk when it was read.
    const Disk* disk = find_disk(state, disk_number);
    if (!disk) return false;
    for (const Partition& entry : disk->partitions) {
        if (is_free_area(entry)) {
            state.selected_disk = disk_number;
            state.selected_id = entry.id;
            return true;
        }
    }
    // Reaching this point leaves the selection unchanged.
    return false;
}

}  // namespace

void apply_view(AppState& state, const std::string& view) {
    // A name that matches no branch changes nothing, and the program starts in its usual view.
    if (view == "partition") {
        select_view_target(state);
    } else if (view == "pending" || view == "apply" || view == "create") {
        const auto target = select_view_target(state);
        // All three views depend on the sample queue, so without a target even "apply" opens no
        // dialog.
        if (!target) return;
        queue_sample_operations(state, *target);
        if (view == "apply") {
            state.dialog = ApplyConfirmDialog{};
        } else if (view == "create") {
            // The free area is selected first, and the dialog opens only if there was one.
            if (select_first_free_area(state, target->disk)) open_action_dialog(state, ActionId::CreatePartition);
        }
    } else if (view == "resize") {
        select_view_target(state);
        open_action_dialog(state, ActionId::ResizeMove);
    } else if (view == "format") {
        select_view_target(state);
        open_action_dialog(state, ActionId::Format);
    } else if (view == "properties") {
        select_view_target(state);
        open_action_dialog(state, ActionId::Properties);
    } else if (view == "surface") {
        open_action_dialog(state, ActionId::DiskSurfaceTest);
    } else if (view == "copy") {
        open_action_dialog(state, ActionId::PartitionCopyWizard);
    } else if (view == "recovery") {
        open_tab(state, ToolTab::DataRecovery);
    } else if (view == "benchmark") {
        open_tab(state, ToolTab::Benchmark);
    } else if (view == "space") {
        open_tab(state, ToolTab::SpaceAnalyser);
    } else if (view == "manual") {
        open_tab(state, ToolTab::Manual);
    } else if (view == "media") {
        state.dialog = MediaCreatorDialog{};
    } else if (view == "menu") {
        state.menu_open = true;
    }
}

AppState create_app(StartOptions options, float content_scale) {
    install_fonts(content_scale);
    AppState state = new_app_state(options.demo, std::move(options.screenshot_path));
    // Comes last because the views search `planned`, which must already be filled. Moving the
    // screenshot path out above leaves `view` intact, as it is a separate member.
    if (options.view) apply_view(state, *options.view);
    return state;
}

}  // namespace halvorine
