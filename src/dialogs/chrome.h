// The window chrome every dialog shares and the small widgets of its bodies.
// Sizes are logical points; they are scaled to pixels here. Texts given to
// these functions are drawn as they are, never read as format strings.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "dialogs/buttons.h"

namespace halvorine {

// The body frame's margins: a body's content is the kind's width minus these.
inline constexpr float body_margin_x = 20.0f;
inline constexpr float body_margin_y = 16.0f;
inline constexpr float title_row_height = 34.0f;

// Content width of a body for a kind of `width`.
constexpr float body_width(float width) { return width - 2 * body_margin_x; }

// Draws the title row of a dialog `width` wide and opens its body frame (item
// spacing 8, texts wrapped at the body's right edge). Returns true when the
// close button was clicked this frame. Always pair with end_dialog_frame.
bool begin_dialog_frame(float width, std::string_view title);
void end_dialog_frame();

// The button row that ends a body: a separator, then the entries from right
// to left, so they read in order with the last at the right edge. Returns the
// index of the enabled entry clicked this frame.
std::optional<std::size_t> dialog_buttons(float content_width, const std::vector<ButtonEntry>& entries);
// "OK" / "Cancelar": true, false, or none.
std::optional<bool> ok_cancel_buttons(float content_width, bool ok_enabled);

void plain_label(std::string_view text);
void hint_label(std::string_view text);     // 11.5 × 1.117, secondary grey
void warning_label(std::string_view text);  // 11.5 × 1.117, warning amber
void heading_label(std::string_view text);  // 16 × 1.117, bold, accent blue

}  // namespace halvorine
