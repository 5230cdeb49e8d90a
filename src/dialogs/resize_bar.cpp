#include "dialogs/resize_bar.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <string>

#include "dialogs/resize_model.h"
#include "disks/names.h"
#include "theme/palette.h"
#include "theme/theme.h"

namespace halvorine {

namespace {

constexpr Rgb bar_outline{150, 150, 150};

// Every bar keeps its middle-drag grab under the same key of the window's
// storage: only one bar can be dragged at a time. The distance is 64 bits,
// the storage holds ints, so it takes two slots.
ImGuiID grab_key() { return ImHashStr("halvorine-bar-grab"); }

void store_grab(std::int64_t distance) {
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const auto bits = static_cast<std::uint64_t>(distance);
    storage->SetInt(grab_key(), static_cast<int>(static_cast<std::uint32_t>(bits)));
    storage->SetInt(grab_key() + 1, static_cast<int>(static_cast<std::uint32_t>(bits >> 32)));
}

std::int64_t stored_grab() {
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const auto low = static_cast<std::uint32_t>(storage->GetInt(grab_key(), 0));
    const auto high = static_cast<std::uint32_t>(storage->GetInt(grab_key() + 1, 0));
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

ImRect im_rect(const BarRect& r) { return ImRect(r.x0, r.y0, r.x1, r.y1); }

struct Sensed {
    bool hovered = false;
    bool held = false;
    bool pressed_now = false;  // the press began this frame
};

// A press-and-drag area that takes no room in the layout: the handles reach
// 6 points past the bar's ends and must not widen the window.
Sensed sense(ImGuiID id, const BarRect& area) {
    Sensed s;
    const ImRect bb = im_rect(area);
    if (!ImGui::ItemAdd(bb, id)) return s;
    ImGui::ButtonBehavior(bb, id, &s.hovered, &s.held, ImGuiButtonFlags_None);
    s.pressed_now = ImGui::IsItemActivated();
    return s;
}

bool dragging(const Sensed& s) { return s.held && ImGui::IsMouseDragging(ImGuiMouseButton_Left); }

void paint(const BarLayout& l, std::uint64_t size, bool can_move) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float s = ui_scale();
    draw->AddRectFilled(ImVec2(l.bar.x0, l.bar.y0), ImVec2(l.bar.x1, l.bar.y1), im_col(palette::free_area_grey));
    draw->AddRect(ImVec2(l.bar.x0, l.bar.y0), ImVec2(l.bar.x1, l.bar.y1), im_col(bar_outline), 0.0f, 0, s);

    const ImVec2 b0(l.block.x0, l.block.y0), b1(l.block.x1, l.block.y1);
    draw->AddRectFilled(b0, b1, im_col(palette::selection_fill));
    draw->AddRect(b0, b1, im_col(palette::accent_blue), 0.0f, 0, s);
    if (l.used_strip.width() > 0.0f)
        draw->AddRectFilled(ImVec2(l.used_strip.x0, l.used_strip.y0), ImVec2(l.used_strip.x1, l.used_strip.y1),
                            im_col(palette::used_space_blue));

    const std::string text = format_size(size);
    const FontChoice choice = bold_font(11.5f);
    ImFont* font = choice.font ? choice.font : ImGui::GetFont();
    const float font_size = choice.font ? choice.size : ImGui::GetFontSize();
    const ImVec2 extent = font->CalcTextSizeA(font_size, FLT_MAX, 0.0f, text.c_str(), text.c_str() + text.size());
    const ImVec2 centre((l.block.x0 + l.block.x1) * 0.5f, (l.block.y0 + l.block.y1) * 0.5f + 5 * s);
    draw->PushClipRect(b0, b1, true);
    draw->AddText(font, font_size, ImVec2(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f),
                  im_col(palette::text), text.c_str(), text.c_str() + text.size());
    draw->PopClipRect();

    const auto mark = [&](const BarRect& r) {
        draw->AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), im_col(palette::accent_blue));
    };
    if (can_move) mark(l.left_handle_mark);
    mark(l.right_handle_mark);
}

}  // namespace

bool resize_bar(float content_width, std::uint64_t lower, std::uint64_t upper, std::uint64_t& offset, std::uint64_t& size,
                std::uint64_t minimum, bool can_move, std::uint64_t used) {
    const float s = ui_scale();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The body's width, not the region left in the window: that reaches past
    // the body's right margin.
    const float width = content_width * s;
    const BarLayout l = bar_layout(lower, upper, offset, size, used, can_move, at.x, at.y, width, s);

    const ImGuiIO& io = ImGui::GetIO();
    const bool pointer_known = ImGui::IsMousePosValid();
    const std::uint64_t hv = pointer_known ? bar_value_at(lower, upper, at.x, width, io.MousePos.x) : 0;
    const BarExtent before{offset, size};
    BarExtent extent = before;

    // ImGui gives an overlap to the item submitted first; the right handle,
    // always active, must win over the left one on a narrow block, so it
    // comes first.
    ImGui::PushID("bar-handle");
    const Sensed right = sense(ImGui::GetCurrentWindow()->GetID(1), l.right_handle_area);
    Sensed left;
    if (l.left_handle_active) left = sense(ImGui::GetCurrentWindow()->GetID(0), l.left_handle_area);
    ImGui::PopID();
    Sensed middle;
    if (l.middle_active) middle = sense(ImGui::GetID("bar-middle"), l.middle);

    if (middle.pressed_now) {
        const std::uint64_t press = bar_value_at(lower, upper, at.x, width, io.MouseClickedPos[0].x);
        store_grab(bar_grab_distance(press, offset));
    }
    if (pointer_known) {
        if (dragging(middle)) extent = drag_bar_middle(lower, upper, extent, hv, stored_grab());
        if (dragging(left)) extent = drag_bar_left(lower, upper, extent, minimum, hv);
        if (dragging(right)) extent = drag_bar_right(lower, upper, extent, minimum, hv);
    }
    if (middle.hovered || middle.held) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (left.hovered || left.held || right.hovered || right.held) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);

    offset = extent.offset;
    size = extent.size;
    paint(bar_layout(lower, upper, offset, size, used, can_move, at.x, at.y, width, s), size, can_move);

    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy(ImVec2(width, bar_height * s));
    return extent != before;
}

}  // namespace halvorine
