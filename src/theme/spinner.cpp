/*
 * Draws a three-quarter arc that turns once a second, its angle taken from ImGui's clock alone, so
 * no state is kept between frames.
 */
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
    // Insetting by 2 points leaves room for the outer half of the 2.5-point stroke.
    const float radius = size * 0.5f - 2.0f * s;
    const ImVec2 centre(at.x + size * 0.5f, at.y + size * 0.5f);
    const float turn = static_cast<float>(std::fmod(ImGui::GetTime(), 1.0)) * 2.0f * pi;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PathArcTo(centre, radius, turn, turn + 1.5f * pi, 24);
    draw->PathStroke(im_col(palette::accent_blue), 0, 2.5f * s);
}

}  // namespace halvorine
