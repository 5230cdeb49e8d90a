// The pages of the tool tabs (every tab but partition management), the header
// they share and the drive picker of the benchmark and space analyser pages.
// The picker offers the lettered volumes of the current disk list (as read,
// or the sample disks; never the planned list), rebuilt every frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disks/model.h"
#include "main/app_state.h"
#include "main/viewport.h"

namespace halvorine {

// ---------------------------------------------------------------- lettered volumes

// One choice of a drive picker.
struct LetteredVolume {
    std::string label;                  // the partition's label, may be empty
    char letter = 'C';                  // upper-case 'A'..'Z'
    std::optional<std::uint64_t> free;  // size − used (0 when used exceeds size); absent when used is unknown
    bool operator==(const LetteredVolume&) const = default;
};

// The volume of one partition; none when it has no letter.
std::optional<LetteredVolume> lettered_volume_from_partition(const Partition& partition);

// The volume of the next partition of `disk` from `next_partition` on that has
// a letter; `next_partition` is left just past it (or at the end).
std::optional<LetteredVolume> next_plain_lettered_volume(const Disk& disk, std::size_t& next_partition);

// Where a walk over all disks stands.
struct LetteredVolumeCursor {
    std::size_t disk = 0;
    std::size_t partition = 0;
};

// The next lettered volume of the disks, disk by disk and partition by
// partition; none at the end.
std::optional<LetteredVolume> next_lettered_volume(const std::vector<Disk>& disks, LetteredVolumeCursor& cursor);

// Every lettered volume of the disks, stably sorted by letter, ascending.
std::vector<LetteredVolume> lettered_volumes(const std::vector<Disk>& disks);

// The volume with that letter in the list; null when there is none.
const LetteredVolume* find_volume(const std::vector<LetteredVolume>& volumes, char letter);

// ---------------------------------------------------------------- drive picker (pure)

// The letter a picker chooses by itself when none is chosen yet: C when the
// list holds it, else the first volume's; none for an empty list.
std::optional<char> default_drive_letter(const std::vector<LetteredVolume>& volumes);

// The closed combo box's text: "—" with no letter, "{}: {}" with the
// volume's label, "{}:" when the list holds no volume of that letter.
std::string drive_picker_text(std::optional<char> letter, const std::vector<LetteredVolume>& volumes);

// The open list's texts, one per volume in list order: "{}: {}".
std::vector<std::string> volume_choices(const std::vector<LetteredVolume>& volumes);

// ---------------------------------------------------------------- drawing

// The chosen letter is read and written in place: with none chosen, the
// default one is taken on the first frame and then kept. `id` is the combo's
// own widget id ("bench-drive", "space-drive"); it is never shown.
void drive_picker(const char* id, std::optional<char>& letter, const std::vector<LetteredVolume>& volumes);

// The title (bold 18, accent blue), the subtitle (body, secondary grey) and
// 8 points of space, at the cursor of the current window.
void draw_tab_header(std::string_view title, std::string_view subtitle);

// The page of a tool tab, drawn into the current window (the page area the
// main frame made). Draws nothing for the partition-management tab.
void draw_tool_tab(AppState& state, Viewport& viewport, ToolTab tab);

// The pages draw_tool_tab dispatches to; `volumes` is the sorted list of this
// frame.
void draw_benchmark_page(AppState& state, const std::vector<LetteredVolume>& volumes);
void draw_space_page(AppState& state, Viewport& viewport, const std::vector<LetteredVolume>& volumes);

// What the data-recovery and manual wrappers hold inside their scroll areas.
void draw_recovery_disk_list(AppState& state);
void draw_manual_sections(AppState& state);

}  // namespace halvorine
