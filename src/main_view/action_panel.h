// The action panel at the left of the partition page and the context menu of
// the disk table and disk map. Both show the groups of build_action_groups
// and hand back the action chosen; carrying it out is the caller's.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "main/app_state.h"
#include "main_view/actions.h"

namespace halvorine {

// A click on a group's header toggles its title in `collapsed`. Returns
// whether the group's entries are drawn in this frame: the state from before
// the click, so a group being collapsed still shows its entries once.
bool click_group_header(std::set<std::string>& collapsed, const std::string& title);

inline constexpr float action_row_width = 292.0f;
inline constexpr float action_entry_height = 28.0f;
// The first header is 40 high, the others 38.
inline float action_header_height(std::size_t index) { return index == 0 ? 40.0f : 38.0f; }

// Draws the groups inside the current (scrolling) area and edits
// `collapsed`; returns the action whose entry was clicked this frame.
std::optional<ActionId> draw_action_panel(const std::vector<ActionGroup>& groups, std::set<std::string>& collapsed);

// The body of a context menu opened on a row or block (call it between
// BeginPopup… and EndPopup): the non-wizard groups separated by lines.
// Closes the menu and returns the action when an entry is clicked.
std::optional<ActionId> draw_action_menu(const AppState& state);

}  // namespace halvorine
