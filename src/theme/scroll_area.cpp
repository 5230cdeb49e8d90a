// Scrolled areas with the program's own bars. ImGui's bars sit inset by 3
// points inside a strip and have one colour per state; ours stand on the
// strip's outer edge, keep a margin to the content and fade with the hover
// state of the whole area. The child window is narrowed by the strip and
// scrolled by ImGui (wheel, clamping); the bars live in the parent window,
// where ImGui's scroll-bar behaviour runs over exactly the painted rectangle.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "theme/painting.h"
#include "theme/theme.h"

namespace halvorine {

ScrollBarOpacity scroll_bar_opacity(bool area_hovered, bool bar_hovered, bool dragged) {
    if (bar_hovered || dragged) return {0.7f, 1.0f};
    if (area_hovered) return {0.4f, 0.6f};
    return {0.0f, 0.0f};
}

ScrollBars scroll_bars_needed(ImVec2 size, ImVec2 content, float strip, bool horizontal) {
    ScrollBars bars;
    bars.y = content.y > size.y;
    bars.x = horizontal && content.x > size.x - (bars.y ? strip : 0.0f);
    if (bars.x && !bars.y) bars.y = content.y > size.y - strip;
    return bars;
}

HandleSpan scroll_handle_span(float bar_length, float visible, float content, float scroll, float min_length) {
    if (bar_length <= 0.0f) return {};
    const float whole = std::max({content, visible, 1.0f});
    const float length = std::clamp(bar_length * visible / whole, std::min(min_length, bar_length), bar_length);
    const float scroll_max = std::max(1.0f, content - visible);
    const float ratio = std::clamp(scroll / scroll_max, 0.0f, 1.0f);
    return {ratio * (bar_length - length), length};
}

namespace {

struct OpenArea {
    ImVec2 min, size;
    ImGuiID key;
};

// Areas between begin and end; they may nest. Interface thread only.
std::vector<OpenArea> open_areas;

// One bar over `rect` for `axis` of `child`, painted in the current window.
void scroll_bar(ImGuiAxis axis, const ImRect& rect, ImGuiID id, ImGuiWindow* child, float visible,
                bool area_hovered) {
    const float content = child->ContentSize[axis] + child->WindowPadding[axis] * 2.0f;
    ImGui::KeepAliveID(id);
    // ScrollbarEx insets its frame by 3 points on each side: hand it the bar
    // grown by 3 so that it reacts on the painted rectangle; it paints
    // nothing, all its colours being transparent.
    ImRect frame = rect;
    frame.Expand(3.0f);
    for (ImGuiCol slot : {ImGuiCol_ScrollbarBg, ImGuiCol_ScrollbarGrab, ImGuiCol_ScrollbarGrabHovered,
                          ImGuiCol_ScrollbarGrabActive})
        ImGui::PushStyleColor(slot, IM_COL32(0, 0, 0, 0));
    ImS64 scroll = static_cast<ImS64>(child->Scroll[axis]);
    const bool held = ImGui::ScrollbarEx(frame, id, axis, &scroll, static_cast<ImS64>(visible),
                                         static_cast<ImS64>(content), ImDrawFlags_None);
    ImGui::PopStyleColor(4);
    if (held) child->Scroll[axis] = static_cast<float>(scroll);

    const bool bar_hovered = GImGui->HoveredId == id;
    const bool dragged = held || GImGui->ActiveId == id;
    // The bar stands in the parent window, which is the one the wheel reaches
    // there: it scrolls the area as over its content, by ImGui's own steps.
    const ImGuiIO& io = ImGui::GetIO();
    const float wheel = axis == ImGuiAxis_Y ? io.MouseWheel : io.MouseWheelH;
    if (bar_hovered && wheel != 0.0f) {
        const float lines = axis == ImGuiAxis_Y ? 5.0f : 2.0f;
        const float step = std::floor(std::min(lines * child->CalcFontSize(), visible * 0.67f));
        if (axis == ImGuiAxis_Y)
            ImGui::SetScrollY(child, child->Scroll.y - wheel * step);
        else
            ImGui::SetScrollX(child, child->Scroll.x - wheel * step);
    }
    const ScrollBarOpacity opacity = scroll_bar_opacity(area_hovered, bar_hovered, dragged);
    const auto alpha = [](float o) { return static_cast<std::uint8_t>(o * 255.0f + 0.5f); };
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float rounding = ImGui::GetStyle().ScrollbarRounding;
    draw->AddRectFilled(rect.Min, rect.Max, im_col(palette::widget_fill, alpha(opacity.background)), rounding);

    const float length = rect.Max[axis] - rect.Min[axis];
    const HandleSpan span =
        scroll_handle_span(length, visible, content, child->Scroll[axis], ImGui::GetStyle().GrabMinSize);
    ImRect handle = rect;
    handle.Min[axis] = rect.Min[axis] + span.start;
    handle.Max[axis] = handle.Min[axis] + span.length;
    const Rgb colour = bar_hovered || dragged ? palette::scroll_handle_active : palette::scroll_handle;
    draw->AddRectFilled(handle.Min, handle.Max, im_col(colour, alpha(opacity.handle)), rounding);
}

}  // namespace

bool begin_scroll_area(const char* id, ImVec2 size_arg, ImGuiWindowFlags flags) {
    // The size as BeginChild resolves it: zero or less counts from the room left.
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    ImVec2 size(std::floor(size_arg.x), std::floor(size_arg.y));
    if (size.x <= 0.0f) size.x = std::max(avail.x + size.x, 4.0f);
    if (size.y <= 0.0f) size.y = std::max(avail.y + size.y, 4.0f);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + size.x, min.y + size.y);

    ImGui::PushID(id);
    const ImGuiID key = ImGui::GetID("#area");
    const ImGuiID bar_ids[2] = {ImGui::GetID("#bar-x"), ImGui::GetID("#bar-y")};
    ImGui::PopID();

    // Which bars to show follows the content of the previous frame, as in ImGui.
    const auto child_id = static_cast<ImGuiID>(ImGui::GetStateStorage()->GetInt(key, 0));
    ImGuiWindow* child = child_id ? ImGui::FindWindowByID(child_id) : nullptr;
    const float s = ui_scale();
    const float strip = (scroll_bar_width + scroll_bar_margin) * s;
    const ScrollBars bars =
        child ? scroll_bars_needed(size, ImVec2(child->ContentSize.x + child->WindowPadding.x * 2.0f,
                                                   child->ContentSize.y + child->WindowPadding.y * 2.0f), strip,
                                   (flags & ImGuiWindowFlags_HorizontalScrollbar) != 0)
              : ScrollBars{};
    const ImVec2 inner(size.x - (bars.y ? strip : 0.0f), size.y - (bars.x ? strip : 0.0f));

    if (child) {
        const bool area_hovered =
            ImGui::IsMouseHoveringRect(min, max) &&
            ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
        const float bar = scroll_bar_width * s;
        if (bars.y)
            scroll_bar(ImGuiAxis_Y, ImRect(max.x - bar, min.y, max.x, min.y + inner.y), bar_ids[1], child, inner.y,
                       area_hovered);
        if (bars.x)
            scroll_bar(ImGuiAxis_X, ImRect(min.x, max.y - bar, min.x + inner.x, max.y), bar_ids[0], child, inner.x,
                       area_hovered);
    }

    open_areas.push_back({min, size, key});
    ImGui::BeginGroup();
    ImGui::SetCursorScreenPos(min);
    return ImGui::BeginChild(id, inner, false, flags | ImGuiWindowFlags_NoScrollbar);
}

void end_scroll_area() {
    const ImGuiID child_id = ImGui::GetCurrentWindow()->ID;
    ImGui::EndChild();
    const OpenArea area = open_areas.back();
    open_areas.pop_back();
    ImGui::GetStateStorage()->SetInt(area.key, static_cast<int>(child_id));
    // The layout takes the whole area, bars included.
    ImGui::SetCursorScreenPos(area.min);
    ImGui::Dummy(area.size);
    ImGui::EndGroup();
}

}  // namespace halvorine
