#include <cfloat>
#include <cmath>

#include "theme/painting.h"
#include "theme/palette.h"
#include "theme/theme.h"

namespace halvorine {

void spinner() {
    constexpr float pi = 3.14159265358979f;
    const float size = ImGui::GetFrameHeight();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(size, size));
    const float s = ui_scale();
    const float radius = size * 0.5f - 2.0f * s;
    const ImVec2 centre(at.x + size * 0.5f, at.y + size * 0.5f);
    const float turn = static_cast<float>(std::fmod(ImGui::GetTime(), 1.0)) * 2.0f * pi;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PathArcTo(centre, radius, turn, turn + 1.5f * pi, 24);
    draw->PathStroke(im_col(palette::accent_blue), 0, 2.5f * s);
}

void text_left_centre(ImDrawList* draw, const FontChoice& choice, ImVec2 at, Rgb colour, std::string_view text) {
    ImFont* font = choice.font ? choice.font : ImGui::GetFont();
    const float size = choice.font ? choice.size : ImGui::GetFontSize();
    const char* begin = text.data();
    const char* end = begin + text.size();
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end);
    draw->AddText(font, size, ImVec2(at.x, std::floor(at.y - extent.y * 0.5f + 0.5f)), im_col(colour), begin, end);
}

}  // namespace halvorine
