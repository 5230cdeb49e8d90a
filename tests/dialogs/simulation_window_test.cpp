// The simulation window: its pacing by the input clock, what it shows, the
// commit once every operation had its turn, and cancelling before that.
#include <imgui.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dialogs/host.h"
#include "dialogs/run_record.h"
#include "dialogs/state_fixture.h"
#include "main/app_state.h"
#include "main/viewport.h"
#include "theme/headless_context.h"
#include "theme/theme.h"

namespace halvorine {
namespace {

// `started_at` is empty until the first tick stores the time it is given; that tick then measures
// zero elapsed time, so progress starts at 0 whatever the clock reads.
TEST(SimulationTickTest, TheFirstFrameStampsTheStart) {
    SimulationDialog dialog;
    SimulationTick tick = simulation_tick(dialog, 10.0, 3);
    EXPECT_EQ(dialog.started_at, std::optional<double>(10.0));
    EXPECT_FLOAT_EQ(tick.progress, 0.0f);
    EXPECT_EQ(tick.total, 3u);

    // 1.05 s after the start, at 0.7 s a turn, gives 1.05 / 0.7 = 1.5 turns. The stored start must
    // not move on later ticks, or progress would fall back to zero on each frame.
    tick = simulation_tick(dialog, 11.05, 3);
    EXPECT_EQ(dialog.started_at, std::optional<double>(10.0));
    EXPECT_FLOAT_EQ(tick.progress, 1.5f);

    EXPECT_EQ(simulation_tick(dialog, 11.0, 0).total, 1u);  // an empty queue still takes one turn
}

// "Operação 1 de 3" until 0.7 s, "2 de 3" until 1.4 s, "3 de 3" until 2.1 s, then the commit.
TEST(SimulationTickTest, OneOperationPerSevenTenthsOfASecond) {
    struct Case {
        double seconds;
        std::size_t queued;
        std::string counter;
        bool finished;
    };
    // The samples sit 0.01 s on either side of each change of turn. The exact ends, 0.7 and 2.1,
    // must already count as finished, although 100.0 + 2.1 has no exact binary form and the
    // difference from 100.0 comes out slightly below 2.1.
    const std::vector<Case> cases{
        {0.0, 3, "Operação 1 de 3", false},  {0.69, 3, "Operação 1 de 3", false},
        {0.71, 3, "Operação 2 de 3", false}, {1.39, 3, "Operação 2 de 3", false},
        {1.41, 3, "Operação 3 de 3", false}, {2.09, 3, "Operação 3 de 3", false},
        {2.1, 3, "Operação 3 de 3", true},   {50.0, 3, "Operação 3 de 3", true},
        {0.0, 0, "Operação 1 de 1", false},  {0.69, 0, "Operação 1 de 1", false},
        {0.7, 0, "Operação 1 de 1", true},
    };
    for (const Case& c : cases) {
        // The start is preset, so this tick measures from 100.0 instead of stamping. A start other
        // than zero shows that elapsed time counts, not the clock's own value.
        SimulationDialog dialog{100.0};
        const SimulationTick tick = simulation_tick(dialog, 100.0 + c.seconds, c.queued);
        // Blank operations are enough, because the counter needs only the tick. With nothing
        // queued the vector is empty while the tick's total is 1, which gives "Operação 1 de 1".
        std::vector<QueuedOperation> queue(c.queued);
        EXPECT_EQ(simulation_view(tick, queue).counter, c.counter) << c.seconds << " " << c.queued;
        EXPECT_EQ(simulation_finished(tick), c.finished) << c.seconds << " " << c.queued;
    }
}

// The index is the whole part of the progress, held between 0 and total - 1. Negative values and
// NaN give 0. The range check has to come before the conversion: 1e30 does not fit in 64 bits, and
// converting such a float to an integer is undefined. A total of 0 must give 0, since 0 - 1 would
// wrap to the largest value.
TEST(SimulationTickTest, IndexTruncatesAndStaysWithinTheQueue) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float progress;
        std::uint64_t total;
        std::uint64_t index;
    };
    const std::vector<Case> cases{
        {-0.5f, 3, 0}, {-inf, 3, 0},   {std::nanf(""), 3, 0}, {0.99f, 3, 0}, {1.0f, 3, 1},
        {2.5f, 3, 2},  {7.0f, 3, 2},   {inf, 3, 2},           {1e30f, std::numeric_limits<std::uint64_t>::max(),
                                                                std::numeric_limits<std::uint64_t>::max() - 1},
        {5.0f, 1, 0},  {5.0f, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(simulation_index(c.progress, c.total), c.index) << c.progress << " of " << c.total;
}

TEST(SimulationViewTest, ShowsTheOperationsDescriptionAndTheBar) {
    std::vector<QueuedOperation> queue(3);
    queue[0].description = "Excluir partição D:";
    queue[1].description = "Formatar E: como NTFS";
    queue[2].description = "Alterar rótulo de E:";

    // Progress 1.5 splits in two: the whole part 1 picks the second operation, and the remaining
    // 0.5 fills half the bar.
    SimulationView view = simulation_view(SimulationTick{1.5f, 3}, queue);
    EXPECT_EQ(view.counter, "Operação 2 de 3");
    EXPECT_EQ(view.description, std::optional<std::string>("Formatar E: como NTFS"));
    EXPECT_FLOAT_EQ(view.fraction, 0.5f);
    EXPECT_EQ(view.buttons, (std::vector<ButtonEntry>{{"Cancelar", false, true}}));

    // Out of range the bar is clamped, not wrapped: 9.0 of 3 shows a full bar although its
    // fractional part is 0, and -1.0 shows an empty one.
    EXPECT_FLOAT_EQ(simulation_view(SimulationTick{9.0f, 3}, queue).fraction, 1.0f);
    EXPECT_FLOAT_EQ(simulation_view(SimulationTick{-1.0f, 3}, queue).fraction, 0.0f);
    // An empty queue has a turn but no operation at index 0, so the description stays unset and
    // the queue is not read past its end.
    const SimulationView empty = simulation_view(SimulationTick{0.2f, 1}, {});
    EXPECT_EQ(empty.counter, "Operação 1 de 1");
    EXPECT_FALSE(empty.description.has_value());
}

// Queues one deletion, then copies both disk lists. The copies let each test tell a commit, where
// `disks` becomes the planned list, from a run that left everything as it was.
class SimulationEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here keeps the test body from running, so the tests can rely on exactly
        // one queued operation.
        ASSERT_EQ(queue_operation(s.state, DeletePartition{test::data_id, 3}), std::nullopt);
        planned = s.state.planned;
        disks = s.state.disks;
    }
    test::StateWithFakeSystem s;
    std::vector<Disk> planned;
    std::vector<Disk> disks;
};

TEST_F(SimulationEnd, CommitsOnceFinishedAndReplacesTheWindowWithTheMessage) {
    DialogOutcome outcome;
    // 0.9 of a single turn is not finished, so neither the queue nor the outcome may change yet.
    finish_simulation_frame(s.state, SimulationTick{0.9f, 1}, false, outcome);
    EXPECT_TRUE(outcome.is_nothing());
    EXPECT_EQ(s.state.queue.size(), 1u);

    finish_simulation_frame(s.state, SimulationTick{1.0f, 1}, false, outcome);
    EXPECT_TRUE(s.state.queue.empty());
    EXPECT_TRUE(s.state.simulated);
    // Compared with the copy from SetUp, because the commit may also change the state's own
    // planned list.
    EXPECT_EQ(s.state.disks, planned);
    const auto* open = std::get_if<DialogOutcome::Open>(&outcome.value);
    ASSERT_NE(open, nullptr);
    const auto* message = std::get_if<MessageDialog>(&open->dialog);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->title, "Simulação concluída");
    EXPECT_EQ(message->text, "Todas as operações foram simuladas com sucesso. Nenhum disco foi alterado.");
    EXPECT_EQ(s.system->reads, 1);  // no disk was touched or read
}

TEST_F(SimulationEnd, ClosingCommitsNothingEvenWhenFinished) {
    // At 1.0 the run finishes in the very frame in which the user closes the window; closing must
    // win, and nothing is committed.
    for (float progress : {0.5f, 1.0f}) {
        DialogOutcome outcome;
        finish_simulation_frame(s.state, SimulationTick{progress, 1}, true, outcome);
        EXPECT_TRUE(outcome.is_close()) << progress;
        EXPECT_EQ(s.state.queue.size(), 1u) << progress;
        EXPECT_EQ(s.state.disks, disks) << progress;
        EXPECT_EQ(s.state.planned, planned) << progress;
        EXPECT_FALSE(s.state.simulated) << progress;
    }
}

// Through the host, with the toolkit's clock advanced by each frame.
class SimulationFrames : public ::testing::Test {
protected:
    // The slot in `KeysDown` that SetUp maps to Escape; pressing the key in a test means setting
    // this entry.
    static constexpr int escape_key = 256;
    // Declared before the state, so it is built first and destroyed last.
    test::HeadlessContext imgui;
    void SetUp() override {
        ImGuiIO& io = ImGui::GetIO();
        // Each NewFrame moves the toolkit's clock on by this much, so one 0.7 s turn takes about
        // seven frames and the test needs no real waiting.
        io.DeltaTime = 0.1f;
        io.KeyMap[ImGuiKey_Escape] = escape_key;
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(queue_operation(s.state, ChangeLabel{"Dados" + std::to_string(i), test::data_id, 3}),
                      std::nullopt);
    }
    void frame() {
        // A fresh viewport for each frame, so that a repaint delay seen afterwards was requested
        // by that frame and is not left over from an earlier one.
        viewport = Viewport{};
        ImGui::NewFrame();
        host_dialog(s.state, viewport);
        ImGui::Render();
    }

    test::StateWithFakeSystem s;
    Viewport viewport;
};

TEST_F(SimulationFrames, RunsThroughTheQueueThenShowsTheMessage) {
    s.state.dialog = SimulationDialog{};
    int frames = 0;
    // The first frame only stamps the start, so 2.1 s are reached about 21 frames later, near
    // frame 22. The limit of 100 makes a stuck simulation fail instead of looping forever.
    while (s.state.dialog && std::holds_alternative<SimulationDialog>(*s.state.dialog) && frames < 100) {
        frame();
        ++frames;
        // This also covers the last pass, in which the message replaces the simulation.
        EXPECT_EQ(viewport.repaint_delay, std::optional<double>(0.0));
    }
    // 2.1 s at 0.1 s a frame, give or take the float rounding of the clock.
    EXPECT_GE(frames, 21);
    EXPECT_LE(frames, 23);
    ASSERT_TRUE(s.state.dialog.has_value());
    ASSERT_TRUE(std::holds_alternative<MessageDialog>(*s.state.dialog));
    EXPECT_EQ(std::get<MessageDialog>(*s.state.dialog).title, "Simulação concluída");
    EXPECT_TRUE(s.state.queue.empty());
    EXPECT_TRUE(s.state.simulated);
}

TEST_F(SimulationFrames, EscapeCancelsWithoutCommitting) {
    s.state.dialog = SimulationDialog{};
    // Five frames reach only about 0.4 s, still within the first operation's turn, so Escape
    // arrives well before any commit.
    for (int i = 0; i < 5; ++i) frame();
    // Set before the frame, because NewFrame is where the toolkit turns the raw key state into a
    // key press.
    ImGui::GetIO().KeysDown[escape_key] = true;
    frame();
    ImGui::GetIO().KeysDown[escape_key] = false;
    EXPECT_FALSE(s.state.dialog.has_value());
    EXPECT_EQ(s.state.queue.size(), 3u);
    EXPECT_FALSE(s.state.simulated);
}

}  // namespace
}  // namespace halvorine
