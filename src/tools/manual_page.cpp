// The manual tab's content: eight fixed help sections.
#include <imgui.h>

#include "theme/theme.h"
#include "tools/manual_model.h"
#include "tools/tool_pages.h"

namespace halvorine {

void draw_manual_sections(AppState&) {
    // Position 0 wraps at the right edge of the content region; without it each body would run on
    // as one long line. The setting lasts until the pop after the loop.
    ImGui::PushTextWrapPos(0.0f);
    for (const ManualSection& section : manual_sections()) {
        push_font(bold_font(13.0f));
        ImGui::TextUnformatted(section.title.data(), section.title.data() + section.title.size());
        pop_font();
        ImGui::TextUnformatted(section.body.data(), section.body.data() + section.body.size());
        ImGui::Dummy(ImVec2(0.0f, 10.0f * ui_scale()));
    }
    ImGui::PopTextWrapPos();
}

}  // namespace halvorine
