/*
 * Places text and click areas at screen positions the caller has computed, rather than where
 * ImGui's layout would put them. Text is measured and drawn with the font and size that draw_font
 * resolves. The click areas submit an ImGui item; mark_keyboard_focus works on the item submitted
 * last, so it has to follow directly.
 */
#include "main_view/draw_util.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace halvorine {

DrawFont draw_font(const FontChoice& choice) {
    if (choice.font) return {choice.font, choice.size};
    return {ImGui::GetFont(), choice.size};
}

float text_width(const FontChoice& choice, std::string_view text) {
    const DrawFont f = draw_font(choice);
    return f.font->CalcTextSizeA(f.size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

void draw_text(ImDrawList* draw, const FontChoice& choice, ImVec2 anchor, TextAnchor horizontal, Rgb colour,
               std::string_view text, const ImVec4* clip) {
    if (text.empty()) return;
    const DrawFont f = draw_font(choice);
    const char* begin = text.data();
    const char* end = begin + text.size();
    float x = anchor.x;
    if (horizontal != TextAnchor::Left) {
        const float width = f.font->CalcTextSizeA(f.size, FLT_MAX, 0.0f, begin, end).x;
        // anchor.y is the text's vertical middle. With anchor x 100 and width 31, centred text
        // starts at 84.5 and is rounded to 85 below; right-aligned text starts at 69.
        x -= horizontal == TextAnchor::Centre ? width * 0.5f : width;
    }
    // Whole pixels keep the glyphs sharp.
    const ImVec2 at(std::floor(x + 0.5f), std::floor(anchor.y - f.size * 0.5f + 0.5f));
    draw->AddText(f.font, f.size, at, im_col(colour), begin, end, 0.0f, clip);
}

bool click_area(const char* id, ImVec2 min, ImVec2 max) {
    ImGui::SetCursorScreenPos(min);
    // InvisibleButton does not accept a zero size, so an empty or inverted rectangle still becomes
    // one pixel.
    const ImVec2 size(std::max(max.x - min.x, 1.0f), std::max(max.y - min.y, 1.0f));
    return ImGui::InvisibleButton(id, size);
}

bool click_area(const char* id, ImVec2 min, ImVec2 max, ImVec2 keys_min, ImVec2 keys_max) {
    // ImGui's InvisibleButton, with a navigation rectangle of its own.
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;
    const ImGuiID item = window->GetID(id);
    const ImVec2 size(std::max(max.x - min.x, 1.0f), std::max(max.y - min.y, 1.0f));
    const ImRect bb(min, ImVec2(min.x + size.x, min.y + size.y));
    const ImRect keys(keys_min, keys_max);
    ImGui::SetCursorScreenPos(min);
    ImGui::ItemSize(size);
    // The pointer is tested against bb, arrow-key navigation against keys.
    if (!ImGui::ItemAdd(bb, item, &keys)) return false;
    bool hovered = false, held = false;
    return ImGui::ButtonBehavior(bb, item, &hovered, &held);
}

void mark_keyboard_focus() {
    // ImGui draws the frame 4 points outside the rectangle it is given, and
    // these items reach the edges of their scroll areas.
    ImRect inside(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    inside.Expand(-4.0f);
    ImGui::RenderNavHighlight(inside, ImGui::GetItemID(),
                              ImGuiNavHighlightFlags_TypeDefault | ImGuiNavHighlightFlags_NoRounding);
}

// Hashes all eight bytes, so ids that differ only in their upper half stay distinct, which a cast
// to int would lose. The caller owes the matching PopID.
void push_id_u64(std::uint64_t value) {
    const auto* bytes = reinterpret_cast<const char*>(&value);
    ImGui::PushID(bytes, bytes + sizeof value);
}

}  // namespace halvorine
