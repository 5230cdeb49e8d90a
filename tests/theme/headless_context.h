// A headless ImGui context for frame tests: ImGui's own font (no font files
// needed), nothing persisted, 60 frames a second. Declared as a fixture's first
// member, it outlives everything the fixture draws with.
#pragma once

#include <imgui.h>

#include "theme/theme.h"

namespace halvorine::test {

class HeadlessContext {
public:
    explicit HeadlessContext(ImVec2 display = ImVec2(1270, 890)) : context_(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = display;
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        install_fonts_from("", "");
        io.Fonts->Build();
    }
    ~HeadlessContext() { ImGui::DestroyContext(context_); }
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

private:
    ImGuiContext* context_;
};

}  // namespace halvorine::test
