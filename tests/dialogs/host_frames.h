// Drives the dialog host through real, headless ImGui frames: no window, the
// full-size display, the stand-in fonts, and a state with a fake system.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "dialogs/host.h"
#include "dialogs/state_fixture.h"
#include "main/app_state.h"
#include "main/frame.h"
#include "main/viewport.h"
#include "main/window_geometry.h"
#include "theme/headless_context.h"
#include "theme/theme.h"

namespace halvorine::test {

inline constexpr int escape_key = 256;
inline constexpr int backspace_key = 259;
inline constexpr int space_key = 32;  // keyboard navigation needs it mapped

class HostFrameTest : public ::testing::Test {
protected:
    HeadlessContext imgui;
    void SetUp() override {
        ImGuiIO& io = ImGui::GetIO();
        configure_toolkit();  // as the program runs
        io.KeyMap[ImGuiKey_Escape] = escape_key;
        io.KeyMap[ImGuiKey_Backspace] = backspace_key;
        io.KeyMap[ImGuiKey_Space] = space_key;
    }

    // The dialog's part of the program's frame: the host, then the check
    // for jobs seen ended.
    void frame() {
        viewport = Viewport{};
        ImGui::NewFrame();
        host_dialog(s.state, viewport);
        settle_after_ended_jobs(s.state, viewport);
        ImGui::Render();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // The frames the window loop draws without input, starting with one that
    // a repaint request brought: those still owed, and those asked for at once.
    void frames_until_idle(int limit = 300) {
        int due = 1;
        for (int drawn = 0; due > 0 && drawn < limit; ++drawn) {
            frame();
            due = frames_due_after_frame(due, viewport.settle_command);
            if (viewport.repaint_delay == 0.0) due = std::max(due, 1);
        }
    }
    // Moves the pointer there, presses and releases: three frames.
    void click(ImVec2 at) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        frame();
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        frame();
    }
    ImRect dialog_rect() const {
        const ImGuiWindow* window = ImGui::FindWindowByName("##dialog");
        return window ? window->Rect() : ImRect();
    }

    StateWithFakeSystem s;
    Viewport viewport;
};

}  // namespace halvorine::test
