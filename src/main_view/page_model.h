// The partition page without a window: where each of its areas goes for a
// page of a given size, the pending list's texts, and the undo of the last
// queued operation. Coordinates are logical points, x from the central
// panel's left edge, y from the page top.
#pragma once

#include <cstddef>
#include <string>

#include "main/app_state.h"
#include "main_view/view_rect.h"

namespace halvorine {

struct PartitionPageLayout {
    ViewRect action_panel;
    float pending_title_y = 0;  // the title line, vertically centred; x 19
    ViewRect pending_list;      // may be empty on a small page
    ViewRect apply_button;
    ViewRect undo_button;
    ViewRect vertical_separator;
    ViewRect horizontal_separator;
    ViewRect refresh_button;
    ViewRect disk_table;
    ViewRect disk_map;
    float map_height = 0;
};

inline constexpr float pending_title_x = 19.0f;
// The disk table's rows keep their columns at least this wide; the table
// scrolls sideways in a narrower window.
inline constexpr float disk_table_min_width = 1055.0f;

// `width` and `height` are the page's; `disk_count` the planned list's length.
PartitionPageLayout partition_page_layout(float width, float height, std::size_t disk_count);

// One or two disks keep the map at 160; each further disk adds 75, up to
// max(0.38 × height, 160).
float disk_map_height(float page_height, std::size_t disk_count);

float disk_table_content_width(float available_width);

// "0 operações pendentes", "1 operação pendente", "2 operações pendentes".
std::string pending_title(std::size_t queue_length);
// "{position from 1}. {description}".
std::string pending_line(std::size_t index, const QueuedOperation& operation);

struct PendingButton {
    const char* text;
    bool is_undo;
};
inline constexpr PendingButton pending_buttons[2] = {{"Aplicar", false}, {"Desfazer", true}};

// Both buttons sense clicks only while something is queued.
bool pending_buttons_enabled(const AppState& state);
// "Aplicar" opens the apply confirmation in its initial state; "Desfazer"
// undoes the last operation. Nothing happens with an empty queue.
void apply_pending_button(AppState& state, bool is_undo);

// Drops the last queued operation and rebuilds `planned` from `disks` and the
// rest of the queue (an operation that no longer applies is skipped), then
// repairs the selection. Does nothing with an empty queue.
void undo_last_operation(AppState& state);

}  // namespace halvorine
