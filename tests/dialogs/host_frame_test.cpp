// The host driven through real (headless) ImGui frames: the modal opens,
// stays without input, answers clicks and Escape, and leaves no modal behind
// that would block the window once the dialog is gone.
#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "dialogs/host.h"
#include "dialogs/host_frames.h"
#include "dialogs/state_fixture.h"
#include "main/app_state.h"
#include "main/viewport.h"
#include "platform/platform.h"
#include "theme/theme.h"

namespace halvorine {
namespace {

JobHandle<ExecState> exec_job(const std::shared_ptr<std::atomic<bool>>& stop, bool done) {
    return JobHandle<ExecState>(std::make_shared<JobShared<ExecState>>(), stop,
                                std::make_shared<std::atomic<bool>>(done));
}

void set_variable(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
    _putenv_s(name, value ? value->c_str() : "");
#else
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
#endif
}

// Points the run record at a folder that does not exist, so a finished run
// writes nothing anywhere real: its save fails and says so, as any failure.
class NoRecordFolder {
public:
    NoRecordFolder() : saved_(platform::get_env(variable)) {
        set_variable(variable, (std::filesystem::temp_directory_path() / "halvorine-no-such-folder").string());
    }
    NoRecordFolder(const NoRecordFolder&) = delete;
    NoRecordFolder& operator=(const NoRecordFolder&) = delete;
    ~NoRecordFolder() { set_variable(variable, saved_); }

private:
    static constexpr const char* variable = "USERPROFILE";  // looked at before HOME
    std::optional<std::string> saved_;
};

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
    // A scroll area of the dialog, by the id its body gives it.
    static ImGuiWindow* child_window(const char* id) {
        for (ImGuiWindow* window : GImGui->Windows)
            if ((window->Flags & ImGuiWindowFlags_ChildWindow) && std::strstr(window->Name, id)) return window;
        return nullptr;
    }
    // The window keeps its place and size when more frames come.
    void expect_settled(const char* what) {
        const ImRect idle = dialog_rect();
        frames(5);
        const ImRect later = dialog_rect();
        EXPECT_EQ(idle.Min.x, later.Min.x) << what;
        EXPECT_EQ(idle.Min.y, later.Min.y) << what;
        EXPECT_EQ(idle.Max.x, later.Max.x) << what;
        EXPECT_EQ(idle.Max.y, later.Max.y) << what;
    }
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

// Content that changed with no input to bring more frames: a run seen ended,
// a simulation that replaced itself by its message.
TEST_F(HostFrames, ADialogChangedWithoutInputSettlesBeforeTheLoopGoesIdle) {
    const NoRecordFolder no_folder;
    auto shared = std::make_shared<JobShared<ExecState>>();
    shared->state.lines = {"1. Excluir partição D: — concluída"};
    shared->state.total_steps = 1;
    shared->state.completed_steps = 1;
    auto done = std::make_shared<std::atomic<bool>>(false);
    s.state.dialog =
        ExecutionDialog{JobHandle<ExecState>(shared, std::make_shared<std::atomic<bool>>(false), done), std::nullopt};
    frames(3);
    done->store(true);  // between two frames; the next one comes from the running window's repaint
    frames_until_idle();
    ASSERT_TRUE(s.state.dialog && std::holds_alternative<ExecutionDialog>(*s.state.dialog));
    ASSERT_TRUE(std::get<ExecutionDialog>(*s.state.dialog).record_note.has_value());
    expect_settled("execution");

    s.state.dialog = SimulationDialog{};
    frames_until_idle();
    ASSERT_TRUE(s.state.dialog && std::holds_alternative<MessageDialog>(*s.state.dialog));
    EXPECT_EQ(std::get<MessageDialog>(*s.state.dialog).title, "Simulação concluída");
    EXPECT_FLOAT_EQ(dialog_rect().GetWidth(), 440.0f);
    EXPECT_NEAR(dialog_rect().GetCenter().x, 635.0f, 0.5f);
    expect_settled("simulation message");
}

// The table must not show through: the modal is filled opaque white, not
// with the toolkit's translucent popup colour.
TEST_F(HostFrames, TheModalIsFilledOpaqueWhite) {
    s.state.dialog = AboutDialog{};
    frames(2);
    const ImGuiWindow* modal = ImGui::FindWindowByName("##dialog");
    ASSERT_NE(modal, nullptr);
    ASSERT_FALSE(modal->DrawList->VtxBuffer.empty());
    const ImDrawVert& fill = modal->DrawList->VtxBuffer[0];  // the window's fill is its first shape
    EXPECT_EQ(fill.pos.x, modal->Pos.x);
    EXPECT_EQ(fill.pos.y, modal->Pos.y);
    EXPECT_EQ(fill.col, IM_COL32(255, 255, 255, 255));
}

// Every dialog shares one modal window, so what the toolkit remembers for its
// widgets (a collapsing section left open) must not pass to the next dialog.
TEST_F(HostFrames, ANewDialogForgetsTheSectionsThePreviousOneOpened) {
    ASSERT_EQ(queue_operation(s.state, DeletePartition{test::data_id, 3}), std::nullopt);
    s.state.dialog = ApplyConfirmDialog{};
    frames(2);
    ImGuiWindow* modal = ImGui::FindWindowByName("##dialog");
    ASSERT_NE(modal, nullptr);
    const ImGuiID preview = modal->GetID("Ver os comandos que serão executados##apply-preview");
    modal->StateStorage.SetInt(preview, 1);  // what a click on the section's header stores
    frames(3);
    ASSERT_EQ(modal->StateStorage.GetInt(preview, 0), 1);

    const ImRect r = dialog_rect();
    click(ImVec2(r.Max.x - 18, r.Min.y + 17));  // the close button
    ASSERT_FALSE(s.state.dialog.has_value());
    frame();
    s.state.dialog = ApplyConfirmDialog{};
    frames(2);
    EXPECT_EQ(modal->StateStorage.GetInt(preview, 0), 0);
}

// The scroll areas of every dialog are child windows of the one modal, with
// fixed ids: a new dialog must not open where the last one was scrolled to.
TEST_F(HostFrames, ANewDialogStartsItsScrollAreasAtTheTop) {
    for (int i = 0; i < 12; ++i)
        ASSERT_EQ(queue_operation(s.state, ChangeLabel{"Rotulo" + std::to_string(i), test::data_id, 3}), std::nullopt);
    s.state.dialog = ApplyConfirmDialog{};
    frames(3);
    ImGuiWindow* list = child_window("##apply-pending");
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->ScrollMax.y, 0.0f);
    ImGui::SetScrollY(list, list->ScrollMax.y);
    frames(3);
    EXPECT_EQ(list->Scroll.y, list->ScrollMax.y);  // kept while the dialog stays

    const ImRect r = dialog_rect();
    click(ImVec2(r.Max.x - 18, r.Min.y + 17));  // the close button
    ASSERT_FALSE(s.state.dialog.has_value());
    frame();
    s.state.dialog = ApplyConfirmDialog{};
    frame();
    EXPECT_EQ(list->Scroll.y, 0.0f);
}

// ImGui's own bars remain in drop-down lists: their handle is as wide as the
// program's own bars.
TEST_F(HostFrames, ADropDownListsBarIsSixWide) {
    s.state.dialog = LetterDialog{test::data_id, 3, 'D'};
    frames(2);
    const ImRect r = dialog_rect();
    click(ImVec2(r.Min.x + 20 + 190 + 100, r.Min.y + 34 + 16 + 12));  // the letter combo
    frames(2);  // the list has fitted its content
    ASSERT_EQ(GImGui->OpenPopupStack.Size, 2);
    const ImGuiWindow* list = GImGui->OpenPopupStack.back().Window;
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->ScrollMax.y, 0.0f);
    const ImU32 handle = ImGui::GetColorU32(ImGuiCol_ScrollbarGrab);
    float left = FLT_MAX, right = -FLT_MAX;
    for (const ImDrawVert& v : list->DrawList->VtxBuffer)
        if (v.col == handle) {
            left = std::min(left, v.pos.x);
            right = std::max(right, v.pos.x);
        }
    ASSERT_LT(left, right);
    EXPECT_FLOAT_EQ(right - left + 1.0f, 6.0f);  // a fill's solid vertices lie half a point inside its edges
}

// The body keeps 20 points to the window's sides, collapsing sections too.
TEST_F(HostFrames, TheCommandSectionsHeaderKeepsToTheBodysMargins) {
    if (!platform::is_elevated()) GTEST_SKIP() << "the section shows only with administrator rights";
    ASSERT_EQ(queue_operation(s.state, DeletePartition{test::data_id, 3}), std::nullopt);
    s.state.dialog = ApplyConfirmDialog{};
    frames(3);
    ImGuiWindow* modal = ImGui::FindWindowByName("##dialog");
    ASSERT_NE(modal, nullptr);
    const ImU32 header = ImGui::GetColorU32(ImGuiCol_Header);
    ImRect frame_rect(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const ImDrawVert& v : modal->DrawList->VtxBuffer)
        if (v.col == header) frame_rect.Add(v.pos);
    ASSERT_LT(frame_rect.Min.x, frame_rect.Max.x);
    const ImRect r = dialog_rect();
    EXPECT_GE(frame_rect.Min.x, r.Min.x + 20);
    EXPECT_LE(frame_rect.Max.x, r.Max.x - 20);

    // Nor is it hovered there.
    const ImGuiID id = modal->GetID("Ver os comandos que serão executados##apply-preview");
    ImGui::GetIO().MousePos = ImVec2(r.Max.x - 10, frame_rect.GetCenter().y);
    frames(2);
    EXPECT_NE(GImGui->HoveredId, id);
    ImGui::GetIO().MousePos = ImVec2(r.Max.x - 30, frame_rect.GetCenter().y);
    frames(2);
    EXPECT_EQ(GImGui->HoveredId, id);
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
