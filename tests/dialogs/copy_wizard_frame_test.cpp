// The copy wizard inside the real host and headless ImGui frames: a click on
// a picker entry reaches the payload, the buttons walk the pages, and
// "Concluir" puts the disk copy into the queue.
#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <cstring>
#include <variant>

#include "dialogs/host.h"
#include "dialogs/host_frames.h"
#include "dialogs/state_fixture.h"
#include "main/app_state.h"
#include "main/viewport.h"
#include "theme/painting.h"
#include "theme/theme.h"

namespace halvorine {
namespace {

class CopyWizardFrames : public test::HostFrameTest {
protected:
    static ImRect window_rect(const char* name_part) {
        for (const ImGuiWindow* window : GImGui->Windows)
            if (window->Active && std::strstr(window->Name, name_part)) return window->Rect();
        return ImRect();
    }
    // The first entry of the page's picker.
    static ImVec2 first_entry() {
        const ImRect r = window_rect("##copy-picker");
        return ImVec2(r.Min.x + 40, r.Min.y + ImGui::GetTextLineHeight() * 0.5f);
    }
    // The middle button ("Avançar >" or "Concluir"), left of "Cancelar".
    static ImVec2 forward_button(const char* text) {
        const ImRect r = window_rect("##dialog");
        const float right = r.Max.x - 20 - toggle_button_width("Cancelar") - ImGui::GetStyle().ItemSpacing.x;
        return ImVec2(right - toggle_button_width(text) * 0.5f, r.Max.y - 16 - 15);
    }
    // A new page changes the window's height: the auto-sized modal takes its
    // new size and then its new centred place over the next frames.
    void settle() { frames(3); }
    CopyWizard* wizard() { return s.state.dialog ? std::get_if<CopyWizard>(&*s.state.dialog) : nullptr; }
};

TEST_F(CopyWizardFrames, PickingAndWalkingThePagesQueuesTheDiskCopy) {
    CopyWizard start;
    start.mode = 1;
    s.state.dialog = start;
    frames(2);

    click(first_entry());  // disk 3, the first of the list
    ASSERT_NE(wizard(), nullptr);
    EXPECT_EQ(wizard()->source, (CopyPick{3, CopyPickKind::WholeDisk, 0}));
    click(forward_button("Avançar >"));
    ASSERT_NE(wizard(), nullptr);
    EXPECT_EQ(wizard()->page, 1u);
    settle();
    click(first_entry());  // disk 7: disk 3 is the source and holds Windows
    ASSERT_NE(wizard(), nullptr);
    EXPECT_EQ(wizard()->destination, (CopyPick{7, CopyPickKind::WholeDisk, 0}));
    click(forward_button("Avançar >"));
    ASSERT_NE(wizard(), nullptr);
    EXPECT_EQ(wizard()->page, 2u);
    settle();

    click(forward_button("Concluir"));
    EXPECT_FALSE(s.state.dialog.has_value());
    ASSERT_EQ(s.state.queue.size(), 1u);
    const auto* copy = std::get_if<CopyDisk>(&s.state.queue[0].operation);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->source_disk, 3u);
    EXPECT_EQ(copy->target_disk, 7u);
    EXPECT_TRUE(copy->fit_to_disk);
    EXPECT_FALSE(copy->migrate_system);
}

}  // namespace
}  // namespace halvorine
