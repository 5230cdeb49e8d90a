// The properties window, the media creator and the recovery wizard, and the
// data-recovery and manual tabs, drawn in real (headless) ImGui frames on
// every page: nothing unbalances ImGui's stacks, and without input a window
// stays open on the page it was given.
#include <imgui.h>

#include <gtest/gtest.h>

#include <variant>

#include "dialogs/host.h"
#include "dialogs/state_fixture.h"
#include "disks/free_areas.h"
#include "main/app_state.h"
#include "main/viewport.h"
#include "theme/headless_context.h"
#include "theme/theme.h"
#include "tools/tool_pages.h"

namespace halvorine {
namespace {

class InfoWindowFrames : public ::testing::Test {
protected:
    test::HeadlessContext imgui;

    void dialog_frames(int n) {
        for (int i = 0; i < n; ++i) {
            viewport = Viewport{};
            ImGui::NewFrame();
            host_dialog(s.state, viewport);
            ImGui::Render();
        }
    }
    void tab_frames(ToolTab tab, int n) {
        for (int i = 0; i < n; ++i) {
            viewport = Viewport{};
            ImGui::NewFrame();
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(1270, 890));
            ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
            draw_tool_tab(s.state, viewport, tab);
            ImGui::End();
            ImGui::Render();
        }
    }
    template <class Kind>
    const Kind* shown() const {
        return s.state.dialog ? std::get_if<Kind>(&*s.state.dialog) : nullptr;
    }

    test::StateWithFakeSystem s{demo_disks(), {}, true};
    Viewport viewport;
};

TEST_F(InfoWindowFrames, RecoveryWizardEveryStep) {
    for (std::uint64_t step = 0; step <= 4; ++step) {
        for (std::uint32_t disk : {0u, 1u, 9u}) {
            s.state.dialog = RecoveryWizard{step, 1, disk};
            dialog_frames(3);
            const RecoveryWizard* wizard = shown<RecoveryWizard>();
            ASSERT_NE(wizard, nullptr);
            EXPECT_EQ(wizard->step, step);
            EXPECT_EQ(wizard->disk, disk);
        }
    }
}

TEST_F(InfoWindowFrames, MediaCreatorEveryPage) {
    for (std::uint64_t step = 0; step <= 4; ++step) {
        s.state.dialog = MediaCreatorDialog{step};
        dialog_frames(3);
        const MediaCreatorDialog* media = shown<MediaCreatorDialog>();
        ASSERT_NE(media, nullptr);
        EXPECT_EQ(media->step, step);
    }
}

TEST_F(InfoWindowFrames, PropertiesOfDisksAndEntries) {
    for (const Disk& disk : s.state.planned) {
        s.state.dialog = PropertiesDialog{disk.number, std::nullopt};
        dialog_frames(2);
        EXPECT_NE(shown<PropertiesDialog>(), nullptr);
        for (const Partition& entry : disk.partitions) {
            s.state.dialog = PropertiesDialog{disk.number, entry.id};
            dialog_frames(2);
            EXPECT_NE(shown<PropertiesDialog>(), nullptr);
        }
    }
    // An entry that has left the disk shows the disk instead; a disk that
    // has left the list closes the window.
    s.state.dialog = PropertiesDialog{s.state.planned[0].number, 12345};
    dialog_frames(2);
    EXPECT_NE(shown<PropertiesDialog>(), nullptr);
    s.state.dialog = PropertiesDialog{77, std::nullopt};
    dialog_frames(2);
    EXPECT_FALSE(s.state.dialog);
}

TEST_F(InfoWindowFrames, RecoveryAndManualTabs) {
    tab_frames(ToolTab::DataRecovery, 3);
    tab_frames(ToolTab::Manual, 3);
    s.state.disks.clear();
    tab_frames(ToolTab::DataRecovery, 3);
}

}  // namespace
}  // namespace halvorine
