// The host driven through real (headless) ImGui frames: the modal opens,
// stays without input, answers clicks and Escape, and leaves no modal behind
// that would block the window once the dialog is gone.
#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <variant>

#include "dialogs/host.h"
#include "dialogs/host_frames.h"
#include "dialogs/state_fixture.h"
#include "main/app_state.h"
#include "main/viewport.h"
#include "theme/theme.h"

namespace halvorine {
namespace {

JobHandle<ExecState> exec_job(const std::shared_ptr<std::atomic<bool>>& stop, bool done) {
    return JobHandle<ExecState>(std::make_shared<JobShared<ExecState>>(), stop,
                                std::make_shared<std::atomic<bool>>(done));
}

class HostFrames : public test::HostFrameTest {
protected:
    void press_escape() {
        ImGui::GetIO().KeysDown[test::escape_key] = true;
        frame();
        ImGui::GetIO().KeysDown[test::escape_key] = false;
    }

    // The centre of the n-th button from the right of the button row.
    ImVec2 button_from_right(std::initializer_list<float> widths_from_right) const {
        const ImRect r = dialog_rect();
        float right = r.Max.x - 20;
        float width = 0;
        for (float w : widths_from_right) {
            right -= width ? width + 8 : 0;
            width = w;
        }
        return ImVec2(right - width / 2, r.Max.y - 16 - 15);
    }
    bool modal_open() const { return GImGui->OpenPopupStack.Size > 0; }
};

TEST_F(HostFrames, AnEmptySlotDrawsNothing) {
    frame();
    EXPECT_FALSE(s.state.dialog.has_value());
    EXPECT_FALSE(modal_open());
    EXPECT_EQ(ImGui::GetDrawData()->TotalVtxCount, 0);
}

TEST_F(HostFrames, AMessageStaysUntilOkAndLeavesNoModalBehind) {
    s.state.dialog = message_dialog("Operação indisponível", "Selecione um espaço não alocado.");
    frames(3);
    ASSERT_TRUE(s.state.dialog.has_value());
    EXPECT_TRUE(modal_open());
    EXPECT_FLOAT_EQ(dialog_rect().GetWidth(), 440.0f);
    EXPECT_NEAR(dialog_rect().GetCenter().x, 635.0f, 0.5f);

    click(ImVec2(5, 5));  // the backdrop
    EXPECT_TRUE(s.state.dialog.has_value());

    click(button_from_right({90}));
    EXPECT_FALSE(s.state.dialog.has_value());
    EXPECT_FALSE(modal_open());
}

TEST_F(HostFrames, EscapeClosesEveryKindButTheExecutionWindow) {
    auto stop = std::make_shared<std::atomic<bool>>(false);
    s.state.dialog = ExecutionDialog{exec_job(stop, false), std::nullopt};
    frames(2);
    EXPECT_EQ(viewport.repaint_delay, std::optional<double>(0.15));
    press_escape();
    ASSERT_TRUE(s.state.dialog.has_value());
    EXPECT_TRUE(std::holds_alternative<ExecutionDialog>(*s.state.dialog));
    EXPECT_FALSE(stop->load());
    // Even after the run it closes only through its own button.
    s.state.dialog = ExecutionDialog{exec_job(stop, true), std::string("Registro salvo em: x")};
    frame();
    press_escape();
    ASSERT_TRUE(s.state.dialog.has_value());
    EXPECT_EQ(viewport.repaint_delay, std::nullopt);

    auto closeable = [&](Dialog dialog) {
        s.state.dialog = std::move(dialog);
        frames(2);
        const std::size_t kind = s.state.dialog->index();
        press_escape();
        EXPECT_FALSE(s.state.dialog.has_value()) << kind;
        frame();
        EXPECT_FALSE(modal_open()) << kind;
    };
    closeable(message_dialog("Aviso", "Texto"));
    closeable(AboutDialog{});
    closeable(CreateDialog{});
    closeable(SimulationDialog{});
    closeable(RefreshConfirmDialog{});
    closeable(ExitConfirmDialog{});
    closeable(MediaCreatorDialog{});
    EXPECT_FALSE(s.state.exit_confirmed);
    EXPECT_EQ(s.system->reads, 1);  // Escape in the refresh confirmation is "Não"
}

TEST_F(HostFrames, EscapeClosesAnOpenListBeforeTheDialog) {
    s.state.dialog = LetterDialog{test::data_id, 3, 'D'};
    frames(2);
    // The letter combo: right of the 190-wide caption cell of the first row.
    const ImRect r = dialog_rect();
    click(ImVec2(r.Min.x + 20 + 190 + 100, r.Min.y + 34 + 16 + 12));
    ASSERT_EQ(GImGui->OpenPopupStack.Size, 2);  // the modal and the list

    press_escape();
    EXPECT_EQ(GImGui->OpenPopupStack.Size, 1);
    ASSERT_TRUE(s.state.dialog.has_value());
    frame();
    press_escape();
    EXPECT_FALSE(s.state.dialog.has_value());
}

TEST_F(HostFrames, RefreshConfirmationSimRereadsInTheSameFrame) {
    ASSERT_EQ(queue_operation(s.state, DeletePartition{test::data_id, 3}), std::nullopt);
    s.state.dialog = RefreshConfirmDialog{};
    frames(2);
    click(button_from_right({90, 90}));  // "Sim", left of "Não"
    EXPECT_FALSE(s.state.dialog.has_value());
    EXPECT_TRUE(s.state.queue.empty());
    EXPECT_EQ(s.system->reads, 2);
}

TEST_F(HostFrames, ExitConfirmationSairAsksTheWindowToClose) {
    ASSERT_EQ(queue_operation(s.state, DeletePartition{test::data_id, 3}), std::nullopt);
    s.state.dialog = ExitConfirmDialog{};
    frames(2);
    const ImVec2 sair = button_from_right({90, 90});
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = sair;
    frame();
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
    EXPECT_TRUE(viewport.close_command);
    EXPECT_TRUE(s.state.exit_confirmed);
    EXPECT_TRUE(s.state.dialog.has_value());  // stays while the window closes
    EXPECT_EQ(s.state.queue.size(), 1u);
}

TEST_F(HostFrames, ACreateDialogTakesOneIdPerFrame) {
    s.state.dialog = CreateDialog{};
    frames(100);
    EXPECT_EQ(s.state.next_new_id, 101u);
    s.state.dialog = CopyWizard{};
    frames(2);
    EXPECT_EQ(s.state.next_new_id, 101u + 2 * copy_id_block);
}

TEST_F(HostFrames, PropertiesOfAVanishedDiskCloseThemselves) {
    s.state.dialog = PropertiesDialog{42, std::nullopt};
    frame();
    EXPECT_FALSE(s.state.dialog.has_value());
    frame();
    EXPECT_FALSE(modal_open());
}

TEST_F(HostFrames, ASlotEmptiedOutsideTheHostReleasesTheModal) {
    s.state.dialog = AboutDialog{};
    frames(2);
    ASSERT_TRUE(modal_open());
    s.state.dialog.reset();
    frame();
    EXPECT_FALSE(modal_open());
}

}  // namespace
}  // namespace halvorine
