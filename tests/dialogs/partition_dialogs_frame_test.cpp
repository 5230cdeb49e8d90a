// The create, format, letter, label and wipe bodies inside the real host and
// headless ImGui frames: the label field keeps to the file system's limit as
// the user types, and "OK" reaches the queue with the values shown.
#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "dialogs/host.h"
#include "dialogs/partition_dialogs_model.h"
#include "dialogs/host_frames.h"
#include "dialogs/state_fixture.h"
#include "main/app_state.h"
#include "main/viewport.h"
#include "theme/theme.h"

namespace halvorine {
namespace {

class PartitionDialogFrames : public test::HostFrameTest {
protected:
    void type(const char* text) {
        ImGui::GetIO().AddInputCharactersUTF8(text);
        frame();
    }
    void press_backspace() {
        ImGui::GetIO().KeysDown[test::backspace_key] = true;
        frame();
        ImGui::GetIO().KeysDown[test::backspace_key] = false;
        frame();
    }
    // The widget of the first field row: right of the caption cell, in the
    // middle of the row's 24-point height.
    ImVec2 first_row_widget() const {
        const ImRect r = dialog_rect();
        return ImVec2(r.Min.x + 20 + 190 + 30, r.Min.y + 34 + 16 + 12);
    }
    // "OK", left of "Cancelar" at the right end of the button row.
    ImVec2 ok_button() const {
        const ImRect r = dialog_rect();
        return ImVec2(r.Max.x - 20 - 90 - 8 - 45, r.Max.y - 16 - 15);
    }
};

TEST_F(PartitionDialogFrames, TheLabelFieldTakesNoCharacterPastTheLimit) {
    s.state.dialog = FormatDialog{"", test::photos_id, 7, 0, FileSystemKind::Fat32};
    frames(2);
    click(first_row_widget());
    type("ABCDEFGHIJKLMNOP");
    auto* dialog = std::get_if<FormatDialog>(&*s.state.dialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->label, "ABCDEFGHIJK");  // FAT32: 11
    type("Z");
    EXPECT_EQ(dialog->label, "ABCDEFGHIJK");
}

TEST_F(PartitionDialogFrames, ALongerLabelStaysAndCanStillBeShortened) {
    s.state.dialog = LabelDialog{"Fotos de viagem", test::photos_id, 7};  // 15 characters on exFAT (11)
    frames(2);
    click(first_row_widget());
    type("X");
    auto* dialog = std::get_if<LabelDialog>(&*s.state.dialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->label, "Fotos de viagem");
    press_backspace();
    EXPECT_EQ(utf8_character_count(dialog->label), 14u);
}

TEST_F(PartitionDialogFrames, OkQueuesTheCreation) {
    const Partition* free_area = test::first_free_area(s.state.planned, 7);
    ASSERT_NE(free_area, nullptr);
    CreateDialog create;
    create.area_start = (free_area->offset + MiB - 1) / MiB * MiB;
    create.area_end = create.area_start + 1024 * MiB;
    create.offset = create.area_start;
    create.size = 1024 * MiB;
    create.letter = 'F';
    create.disk = 7;
    s.state.dialog = create;
    frames(2);
    click(first_row_widget());
    type("Novo");
    click(ok_button());
    EXPECT_FALSE(s.state.dialog.has_value());
    ASSERT_EQ(s.state.queue.size(), 1u);
    const auto* op = std::get_if<CreatePartition>(&s.state.queue[0].operation);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->label, "Novo");
    EXPECT_EQ(op->size, 1024 * MiB);
    EXPECT_EQ(op->letter, std::optional<char>('F'));
    EXPECT_GE(op->new_id, (std::uint64_t{1} << 62) + 1);
}

TEST_F(PartitionDialogFrames, ADisabledOkQueuesNothing) {
    s.state.dialog = LetterDialog{test::photos_id, 7, 'E'};  // its own letter: no change
    frames(2);
    click(ok_button());
    ASSERT_TRUE(s.state.dialog.has_value());
    EXPECT_TRUE(s.state.queue.empty());

    s.state.dialog = WipeDialog{std::nullopt, 7, WipeMethod::Zeros};
    frames(2);
    click(ok_button());
    EXPECT_FALSE(s.state.dialog.has_value());
    ASSERT_EQ(s.state.queue.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<WipeDisk>(s.state.queue[0].operation));
}

}  // namespace
}  // namespace halvorine
