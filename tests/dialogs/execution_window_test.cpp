// The execution window's model: the run record, what the window shows for a
// job's state, and the one-time save and refresh once the job has ended.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/run_record.h"
#include "dialogs/state_fixture.h"
#include "dialogs/text_files.h"
#include "main/app_state.h"

namespace halvorine {
namespace {

// Steps are counted from zero, so current_step 1 is the second of three, and one step completed
// before it. The message is what makes the run a failed one.
ExecState three_steps_second_failed() {
    ExecState s;
    s.lines = {"1. Excluir partição D: — concluída", "2. Formatar E: como NTFS — FALHOU: Acesso negado."};
    s.message = "Acesso negado.";
    s.current_step = 1;
    s.total_steps = 3;
    s.completed_steps = 1;
    return s;
}

// After a full run current_step stays on the last index, 2, while completed_steps reaches the
// total, 3. No message means success.
ExecState all_three_done() {
    ExecState s;
    s.lines = {"1. A — concluída", "2. B — concluída", "3. C — concluída"};
    s.current_step = 2;
    s.total_steps = 3;
    s.completed_steps = 3;
    return s;
}

// Builds a handle without starting any work: the state is put in place first, then the handle gets
// a stop flag that is not set and a done flag with the wanted value.
JobHandle<ExecState> job_with(ExecState state, bool done) {
    auto shared = std::make_shared<JobShared<ExecState>>();
    shared->state = std::move(state);
    return JobHandle<ExecState>(shared, std::make_shared<std::atomic<bool>>(false),
                                std::make_shared<std::atomic<bool>>(done));
}

TEST(RunRecord, TextIsByteForByteWithCrLf) {
    struct Case {
        const char* name;
        ExecState state;
        std::string expected;
    };
    // The first text spells its accented letters as UTF-8 bytes, which pins the encoding whatever
    // the source file is read as. Its literal is split before "da" because d and a are hex digits
    // and would otherwise be taken into the \xAD escape. The last two rows fix the empty cases:
    // with no lines the header and its blank line remain, and a message still adds its own blank
    // line and "Erro:" line.
    const std::vector<Case> cases{
        {"failed",
         three_steps_second_failed(),
         "Halvorine - registro da execu\xC3\xA7\xC3\xA3o\r\n"
         "\r\n"
         "1. Excluir parti\xC3\xA7\xC3\xA3o D: \xE2\x80\x94 conclu\xC3\xAD" "da\r\n"
         "2. Formatar E: como NTFS \xE2\x80\x94 FALHOU: Acesso negado.\r\n"
         "\r\n"
         "Erro: Acesso negado.\r\n"},
        {"succeeded",
         all_three_done(),
         "Halvorine - registro da execução\r\n\r\n1. A — concluída\r\n2. B — concluída\r\n3. C — concluída\r\n"},
        {"nothing ran", ExecState{{}, std::string("Os discos mudaram."), 0, 2, 0},
         "Halvorine - registro da execução\r\n\r\n\r\nErro: Os discos mudaram.\r\n"},
        {"empty plan", ExecState{}, "Halvorine - registro da execução\r\n\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(run_record_text(c.state), c.expected) << c.name;
}

TEST(RunRecord, NoteSaysWhereOrWhyNot) {
    // The two fields of SavedTextFile are the path and the error; whichever one is set decides the
    // wording of the note.
    EXPECT_EQ(record_note_text(SavedTextFile{std::string("C:\\Users\\ana\\Documents\\Halvorine-registro-1.txt"),
                                             std::nullopt}),
              "Registro salvo em: C:\\Users\\ana\\Documents\\Halvorine-registro-1.txt");
    EXPECT_EQ(record_note_text(SavedTextFile{std::nullopt, std::string("há arquivos demais na pasta")}),
              "Não foi possível salvar o registro: há arquivos demais na pasta");
}

TEST(ExecutionWindowView, WhileRunningShowsTheStepAndTheStopButton) {
    // Turns the finished run into one caught in its second step: two lines remain, the last one in
    // progress, with index 1 current and one step completed.
    ExecState s = all_three_done();
    s.lines.pop_back();
    s.lines.back() = "2. B — em andamento";
    s.current_step = 1;
    s.completed_steps = 1;
    const ExecutionView view = execution_view(ExecutionSnapshot{true, s}, std::nullopt);
    EXPECT_TRUE(view.running);
    // The text shows current_step + 1, so index 1 reads as "2 de 3". The bar uses completed steps
    // instead, 1 of 3, so the step in progress does not count yet.
    EXPECT_EQ(view.running_text, "Operação 2 de 3. Não desligue o computador.");
    EXPECT_FLOAT_EQ(view.fraction, 1.0f / 3.0f);
    EXPECT_EQ(view.lines, s.lines);
    EXPECT_FALSE(view.message.has_value());
    EXPECT_FALSE(view.note.has_value());
    EXPECT_EQ(view.buttons, (std::vector<ButtonEntry>{{"Parar após a etapa atual", false, true}}));
}

TEST(ExecutionWindowView, AfterTheEndShowsTheSummary) {
    struct Case {
        const char* name;
        ExecState state;
        std::string summary;
        SummaryTone tone;
        float fraction;
    };
    // Three completed of two would fill the bar to 1.5; the fraction is held at 1.0 while the
    // summary still prints the raw counts, "3 de 2".
    ExecState overshoot = all_three_done();
    overshoot.total_steps = 2;  // never more than full
    // The tone follows the message and not the counts: only the first row has a message and only
    // it is a Failure. With no steps the fraction must be 0, since 0 / 0 in floating point would
    // give NaN.
    const std::vector<Case> cases{
        {"second of three failed", three_steps_second_failed(), "A execução parou. 1 de 3 operação(ões) concluída(s).",
         SummaryTone::Failure, 1.0f / 3.0f},
        {"all three", all_three_done(), "3 de 3 operação(ões) aplicada(s) com sucesso.", SummaryTone::Success, 1.0f},
        {"no steps", ExecState{}, "0 de 0 operação(ões) aplicada(s) com sucesso.", SummaryTone::Success, 0.0f},
        {"overshoot", overshoot, "3 de 2 operação(ões) aplicada(s) com sucesso.", SummaryTone::Success, 1.0f},
    };
    for (const Case& c : cases) {
        const ExecutionView view = execution_view(ExecutionSnapshot{false, c.state}, std::string("Registro salvo em: x"));
        EXPECT_FALSE(view.running) << c.name;
        EXPECT_EQ(view.summary, c.summary) << c.name;
        EXPECT_EQ(view.tone, c.tone) << c.name;
        EXPECT_FLOAT_EQ(view.fraction, c.fraction) << c.name;
        EXPECT_EQ(view.message, c.state.message) << c.name;
        // Advice comes with a message and is empty without one.
        EXPECT_EQ(view.advice.empty(), !c.state.message.has_value()) << c.name;
        EXPECT_EQ(view.note, std::optional<std::string>("Registro salvo em: x")) << c.name;
        EXPECT_EQ(view.buttons, (std::vector<ButtonEntry>{{"Concluir", true, true}})) << c.name;
    }
    EXPECT_EQ(execution_view(ExecutionSnapshot{false, three_steps_second_failed()}, std::nullopt).advice,
              "Confira o estado atual dos discos na lista antes de tentar de novo. Uma operação com várias etapas "
              "pode ter sido feita em parte.");
}

TEST(ExecutionWindowView, TheOneButtonStopsWhileRunningAndClosesAfter) {
    // The single button has index 0 in both states, so the running flag alone tells a stop request
    // from closing. The flag has to match the view that was drawn, or a click on one button would
    // act as the other.
    EXPECT_EQ(execution_click(true, 0), ExecutionClick::StopAfterStep);
    EXPECT_EQ(execution_click(false, 0), ExecutionClick::Conclude);
    EXPECT_EQ(execution_click(true, std::nullopt), ExecutionClick::None);
    EXPECT_EQ(execution_click(false, std::nullopt), ExecutionClick::None);
}

TEST(ExecutionSnapshotTest, CopiesTheStateAndTheDoneFlag) {
    const JobHandle<ExecState> running = job_with(three_steps_second_failed(), false);
    const ExecutionSnapshot a = take_execution_snapshot(running);
    EXPECT_TRUE(a.running);
    EXPECT_EQ(a.state.lines, three_steps_second_failed().lines);
    EXPECT_EQ(a.state.message, three_steps_second_failed().message);
    EXPECT_EQ(a.state.completed_steps, 1u);

    // A set done flag ends the running state, and so does a handle with no job behind it. The
    // snapshot therefore cannot tell these two apart by its running flag.
    EXPECT_FALSE(take_execution_snapshot(job_with(ExecState{}, true)).running);
    EXPECT_FALSE(take_execution_snapshot(JobHandle<ExecState>{}).running);
}

// The save is played by a fake that remembers what it was given.
struct FakeSave {
    std::vector<std::pair<std::string, std::string>> calls;
    SavedTextFile result{std::string("/home/ana/Documents/Halvorine-registro-1.txt"), std::nullopt};
    SaveTextFile function() {
        // The lambda holds a pointer to this fake, so the fake must outlive the function. The
        // result is read at each call, which lets a test replace it before the first frame.
        return [this](const std::string& kind, const std::string& text) {
            calls.emplace_back(kind, text);
            return result;
        };
    }
};

// Starts each test with one queued operation and one disk read behind it. A handled end of run
// then shows as an empty queue and a second read, and an untouched state as 1 and 1.
class EndedRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(queue_operation(s.state, DeletePartition{test::data_id, 3}), std::nullopt);
        ASSERT_EQ(s.system->reads, 1);
    }
    // One frame of the host's work before the window is drawn.
    bool frame(ExecutionDialog& dialog) {
        // Takes a new snapshot on every call, so a done flag set between two frames is seen in the
        // next one. The result is true only for the frame that handles the end.
        return finish_ended_run(s.state, dialog, take_execution_snapshot(dialog.job), save.function());
    }

    test::StateWithFakeSystem s;
    FakeSave save;
};

TEST_F(EndedRun, NothingIsWrittenWhileTheJobRuns) {
    ExecutionDialog dialog{job_with(three_steps_second_failed(), false), std::nullopt};
    EXPECT_FALSE(frame(dialog));
    EXPECT_FALSE(frame(dialog));
    EXPECT_TRUE(save.calls.empty());
    EXPECT_FALSE(dialog.record_note.has_value());
    EXPECT_EQ(s.state.queue.size(), 1u);
    EXPECT_EQ(s.system->reads, 1);
}

TEST_F(EndedRun, TheRecordIsWrittenOnceAndTheDisksAreReadAgain) {
    // The state and the done flag are kept outside the handle so that the test can end the run
    // while the dialog is already open.
    auto shared = std::make_shared<JobShared<ExecState>>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    shared->state = three_steps_second_failed();
    ExecutionDialog dialog{JobHandle<ExecState>(shared, std::make_shared<std::atomic<bool>>(false), done),
                           std::nullopt};
    EXPECT_FALSE(frame(dialog));

    // The flag changes between two frames, and the next frame does all the work at once: it saves
    // the record, sets the note, empties the queue and reads the disks again.
    done->store(true);
    EXPECT_TRUE(frame(dialog));
    ASSERT_EQ(save.calls.size(), 1u);
    EXPECT_EQ(save.calls[0].first, "registro");
    EXPECT_EQ(save.calls[0].second, run_record_text(three_steps_second_failed()));
    EXPECT_EQ(dialog.record_note, std::optional<std::string>("Registro salvo em: /home/ana/Documents/Halvorine-registro-1.txt"));
    EXPECT_TRUE(s.state.queue.empty());
    EXPECT_EQ(s.system->reads, 2);

    // The window stays open after the run and is drawn again and again; without a one-time guard
    // each of these 50 frames would write another record and read the disks again.
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(frame(dialog));
    EXPECT_EQ(save.calls.size(), 1u);
    EXPECT_EQ(s.system->reads, 2);
}

TEST_F(EndedRun, AFailedSaveIsNotedAndTheDisksAreReadAllTheSame) {
    // The result carries an error and no path, so the note gives the reason. The queue and the
    // disks are handled as after a good save, and the second frame does not try to save again.
    save.result = SavedTextFile{std::nullopt, std::string("há arquivos demais na pasta")};
    ExecutionDialog dialog{job_with(all_three_done(), true), std::nullopt};
    EXPECT_TRUE(frame(dialog));
    EXPECT_EQ(dialog.record_note,
              std::optional<std::string>("Não foi possível salvar o registro: há arquivos demais na pasta"));
    EXPECT_TRUE(s.state.queue.empty());
    EXPECT_EQ(s.system->reads, 2);
    EXPECT_FALSE(frame(dialog));
    EXPECT_EQ(save.calls.size(), 1u);
}

TEST_F(EndedRun, AWindowWithoutAJobRecordsNothing) {
    // The empty handle gives a snapshot that is not running, just like a finished job. The queue
    // must still keep its operation, because no run has applied it.
    ExecutionDialog dialog{};
    EXPECT_FALSE(frame(dialog));
    EXPECT_TRUE(save.calls.empty());
    EXPECT_EQ(s.state.queue.size(), 1u);
}

// Two runs, each with its own window, take the next free number.
TEST_F(EndedRun, ASecondRunWritesTheNextFile) {
    // Stands in for the folder's contents and is shared by both saves, so the second one meets the
    // file left by the first.
    std::vector<std::string> existing;
    TextFileSystem files;
    files.get_env = [](const std::string& name) -> std::optional<std::string> {
        if (name == "HOME") return std::string("/home/ana");
        return std::nullopt;
    };
    files.directory_exists = [](const std::string& path) { return path == "/home/ana/Documents"; };
    files.join_path = [](const std::string& folder, const std::string& name) { return folder + "/" + name; };
    // Reports a taken path through exists and adds only free ones, without overwriting. That
    // answer is what moves save_text_file on to the next number.
    files.create_exclusive = [&](const std::string& path, const std::string&) {
        platform::ExclusiveCreate created;
        for (const std::string& e : existing)
            if (e == path) created.exists = true;
        if (!created.exists) existing.push_back(path);
        return created;
    };
    const SaveTextFile to_files = [&](const std::string& kind, const std::string& text) {
        return save_text_file(files, kind, text);
    };
    ExecutionDialog first{job_with(all_three_done(), true), std::nullopt};
    ExecutionDialog second{job_with(three_steps_second_failed(), true), std::nullopt};
    finish_ended_run(s.state, first, take_execution_snapshot(first.job), to_files);
    // The first call has already emptied the queue, yet this run is recorded too: the save depends
    // on the dialog and its job, not on queued operations. Number 1 is taken by now, so the file
    // gets number 2.
    finish_ended_run(s.state, second, take_execution_snapshot(second.job), to_files);
    EXPECT_EQ(first.record_note, std::optional<std::string>("Registro salvo em: /home/ana/Documents/Halvorine-registro-1.txt"));
    EXPECT_EQ(second.record_note, std::optional<std::string>("Registro salvo em: /home/ana/Documents/Halvorine-registro-2.txt"));
}

}  // namespace
}  // namespace halvorine
