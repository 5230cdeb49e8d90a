/*
 * Places the partition page's areas and runs the pending queue behind its two buttons. The left
 * column has fixed widths and the right side takes the rest. A button click either opens the apply
 * confirmation or undoes the last operation, and undo replays the remaining queue on a copy of the
 * disks.
 */
#include "main_view/page_model.h"

#include <algorithm>

#include "ops/apply.h"

namespace halvorine {

float disk_map_height(float page_height, std::size_t disk_count) {
    const float extra = disk_count > 2 ? float(disk_count - 2) : 0.0f;
    // With 600 points and four disks the map wants 310 but gets 228, which is 0.38 of the page; at
    // 1000 points it gets its 310.
    return std::min(160.0f + 75.0f * extra, std::max(0.38f * page_height, 160.0f));
}

PartitionPageLayout partition_page_layout(float width, float height, std::size_t disk_count) {
    PartitionPageLayout l;
    // The panel stops growing at a page height of about 713; beyond that the pending list takes
    // the extra height.
    const float panel_bottom = std::min(0.63f * height, 449.0f);
    l.action_panel = {0.0f, 10.0f, 314.0f, panel_bottom};
    l.pending_title_y = panel_bottom + 15.0f;
    l.pending_list = {12.0f, l.pending_title_y + 14.0f, 320.0f, height - 41.0f};
    l.apply_button = {50.0f, height - 33.0f, 140.0f, height - 9.0f};
    l.undo_button = {187.0f, height - 33.0f, 277.0f, height - 9.0f};
    l.vertical_separator = {327.0f, 5.0f, 335.0f, height};

    l.map_height = disk_map_height(height, disk_count);
    // The map hangs from the page's bottom and the table gets what remains: at height 600 with two
    // disks the map area starts at 440 and the table ends at 432.
    const float map_top = height - l.map_height;
    l.horizontal_separator = {335.0f, map_top - 8.0f, width, map_top};
    l.refresh_button = centred_rect(351.0f, 24.0f, 24.0f, 24.0f);
    l.disk_table = {368.0f, 9.0f, width - 4.0f, map_top - 8.0f};
    l.disk_map = {338.0f, map_top + 3.0f, width - 6.0f, height - 2.0f};
    return l;
}

float disk_table_content_width(float available_width) { return std::max(available_width, disk_table_min_width); }

std::string pending_title(std::size_t queue_length) {
    return std::to_string(queue_length) + (queue_length == 1 ? " operação pendente" : " operações pendentes");
}

std::string pending_line(std::size_t index, const QueuedOperation& operation) {
    return std::to_string(index + 1) + ". " + operation.description;
}

bool pending_buttons_enabled(const AppState& state) { return !state.queue.empty(); }

void apply_pending_button(AppState& state, bool is_undo) {
    if (!pending_buttons_enabled(state)) return;
    if (is_undo) {
        undo_last_operation(state);
    } else {
        state.dialog = ApplyConfirmDialog{};
    }
}

void undo_last_operation(AppState& state) {
    if (state.queue.empty()) return;
    state.queue.pop_back();
    // Operations are not reversed one by one; the plan is rebuilt from the disks as read, in queue
    // order, and replaces the old one only when complete.
    std::vector<Disk> planned = state.disks;
    for (const QueuedOperation& queued : state.queue) {
        // The remaining operations all applied when they were queued; one that
        // no longer does is left out of the picture rather than reported.
        (void)apply_operation(queued.operation, planned);
    }
    state.planned = std::move(planned);
    // Must follow the new plan, since the selection may refer to something only the dropped
    // operation had produced.
    repair_selection(state);
}

}  // namespace halvorine
