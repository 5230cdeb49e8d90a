// The disk table and the disk map of the partition page. Both draw a copy of
// the planned disk list handed to them (an action started from a row may
// replace the state's lists while they draw) and write the selection into
// the state; a chosen action goes through open_action_dialog.
#pragma once

#include <vector>

#include "disks/model.h"
#include "main/app_state.h"

namespace halvorine {

// Inside the table's scroll area; rows are `content_width` pixels wide.
void draw_disk_table(float content_width, const std::vector<Disk>& disks, AppState& state);

// Inside the map's scroll area; cards take its whole available width.
void draw_disk_map(const std::vector<Disk>& disks, AppState& state);

// What a row or card names: a disk, or one entry of it.
struct RowSelection {
    std::uint32_t disk = 0;
    std::optional<std::uint64_t> id;
};

// For the item just submitted: a secondary click selects `selection`; the
// item's context menu offers the groups of the (new) selection, and an
// action chosen in it is carried out.
void handle_row_interaction(AppState& state, const RowSelection& selection);

}  // namespace halvorine
