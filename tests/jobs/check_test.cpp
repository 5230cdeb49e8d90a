#include "jobs/check.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "helpers/helper_path.h"
#include "platform/platform.h"

namespace halvorine {
namespace {

using platform::ProcessFailure;
using platform::ProcessRequest;
using platform::ProcessResult;

// Polls with a 1 ms sleep for up to 60000 rounds, so a job that hangs gives false after a minute
// or more instead of blocking the test run.
bool wait_done(const JobHandle<CheckState>& handle) {
    for (int i = 0; i < 60000; ++i) {
        if (handle.is_done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Builds the result of a process that ran to its end. The failure stays None even with a non-zero
// exit code, because the two are separate facts.
ProcessResult finished(std::string out, std::string err = "", int exit_code = 0) {
    ProcessResult result;
    result.failure = ProcessFailure::None;
    result.out = std::move(out);
    result.err = std::move(err);
    result.exit_code = exit_code;
    return result;
}

// The reason goes into error, the launcher's own message, and not into err, which holds the
// child's standard error.
ProcessResult failed(ProcessFailure failure, std::string error) {
    ProcessResult result;
    result.failure = failure;
    result.error = std::move(error);
    return result;
}

// Opens on destruction too, so a failed assertion never leaves a worker stuck.
class Gate {
public:
    ~Gate() { open(); }
    void open() {
        // Setting a promise twice throws, and a throw from the destructor would end the program.
        // The exchange lets just the first of several open calls through.
        if (!opened_.exchange(true)) promise_.set_value();
    }
    void wait() const { future_.wait(); }

private:
    std::promise<void> promise_;
    // This initialiser uses promise_, so promise_ must stay declared above it: members are
    // initialised in declaration order.
    std::shared_future<void> future_ = promise_.get_future().share();
    std::atomic<bool> opened_{false};
};

// A system whose process runner answers with a fixed reply and keeps the
// requests it was given.
struct FakeChecker {
    std::mutex mutex;
    std::vector<ProcessRequest> requests;
    ProcessResult reply = finished("");
    std::string system_folder = "C:\\Windows\\System32";

    // Both lambdas hold a pointer to this object, so it must outlive the job's worker and must not
    // be moved while the job runs. The lock covers the recording; tests read requests without it
    // once the job is done.
    CheckServices services() {
        return CheckServices{[this] { return system_folder; },
                             [this](const ProcessRequest& request) {
                                 std::lock_guard lock(mutex);
                                 requests.push_back(request);
                                 return reply;
                             }};
    }
};

// ---------------------------------------------------------------- the request

TEST(CheckRequest, ReadOnlyChkdskOnTheLetterWithoutAWindow) {
    const auto request = check_request('D', "C:\\Windows\\System32");
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->program, "C:\\Windows\\System32\\chkdsk.exe");
    // The single argument: no /F, /R, /X or any other switch.
    EXPECT_EQ(request->arguments, std::vector<std::string>{"D:"});
    EXPECT_TRUE(request->no_console_window);
    EXPECT_TRUE(request->standard_input.empty());
    EXPECT_TRUE(request->environment.empty());
    EXPECT_TRUE(request->working_directory.empty());
}

// A trailing separator must not be doubled, and an empty folder falls back to the usual
// C:\Windows\System32.
TEST(CheckRequest, SystemFolderWithATrailingSeparatorOrNoneAtAll) {
    EXPECT_EQ(check_request('C', "D:\\WINNT\\system32\\")->program, "D:\\WINNT\\system32\\chkdsk.exe");
    EXPECT_EQ(check_request('C', "")->program, "C:\\Windows\\System32\\chkdsk.exe");
}

// The rejected set includes '@' and '[', the ASCII neighbours of 'A' and 'Z', so an off-by-one at
// either end of the range check shows up.
TEST(CheckRequest, OnlyTheLettersAToZAreEverPassed) {
    for (char letter : {'A', 'C', 'Z'}) EXPECT_TRUE(check_request(letter, "C:\\Windows\\System32")) << letter;
    // Lower case, a switch character, a path separator, a blank, NUL.
    for (char letter : {'c', '/', '\\', '-', ' ', '"', '@', '[', '\0'})
        EXPECT_FALSE(check_request(letter, "C:\\Windows\\System32")) << int(letter);
}

// ---------------------------------------------------------------- the text

TEST(CheckText, OutputIsDecodedAndStandardErrorAndExitStatusIgnored) {
    // The literal is split after \xA1 because a hex escape takes in as many hex digits as follow,
    // and the "d" and "a" of "da" are both hex digits. The "o" after \xC6 is not one, so no split
    // is needed there.
    EXPECT_EQ(check_text(finished("Verifica\x87\xC6o\r\nconclu\xA1" "da.\r\n", "algo em stderr", 3)),
              "Verificação\nconcluída.\n");
    // A refusal (volume locked, no rights) is chkdsk's own text, shown as it is.
    EXPECT_EQ(check_text(finished("Acesso negado.\r\n", "", 2)), "Acesso negado.\n");
    // A process that ran but printed nothing gives an empty text, not a failure message.
    EXPECT_EQ(check_text(finished("")), "");
}

TEST(CheckText, AProcessThatDidNotRunToItsEndGivesTheStartFailure) {
    struct Case {
        ProcessFailure failure;
        std::string partial_out;
    };
    const std::vector<Case> cases = {
        {ProcessFailure::CannotStart, ""},
        {ProcessFailure::NoInputPipe, ""},
        // Partial output of a child that was ended is not a result.
        {ProcessFailure::WriteFailed, "Verificando"},
        {ProcessFailure::WaitFailed, "Verificando"},
    };
    for (const Case& c : cases) {
        ProcessResult result = failed(c.failure, "O sistema não pode encontrar o arquivo especificado.");
        // Set after failed(), which leaves out empty. Were the partial output to win over the
        // failure, the two "Verificando" cases would show it.
        result.out = c.partial_out;
        EXPECT_EQ(check_text(result),
                  "Não foi possível executar a verificação: O sistema não pode encontrar o arquivo especificado.")
            << static_cast<int>(c.failure);
    }
}

// ---------------------------------------------------------------- the job

TEST(CheckJob, StartsEmptyThenHoldsTheDecodedOutput) {
    FakeChecker fake;
    // Bytes 0x87 0x84 decode to ç and ä, which the snapshot must hold as the UTF-8 bytes C3 A7 C3
    // A4, with CR LF reduced to a line feed.
    fake.reply = finished("\x87\x84\r\n");
    auto handle = start_check_job('E', fake.services());
    EXPECT_TRUE(handle.has_job());
    ASSERT_TRUE(wait_done(handle));
    EXPECT_EQ(handle.snapshot().text, "\xC3\xA7\xC3\xA4\n");
    // An ASSERT, because the lines below index the first element.
    ASSERT_EQ(fake.requests.size(), 1u);
    EXPECT_EQ(fake.requests[0].program, "C:\\Windows\\System32\\chkdsk.exe");
    EXPECT_EQ(fake.requests[0].arguments, std::vector<std::string>{"E:"});
}

// The job is still created and still reaches done, with the reason as its text. The empty request
// list proves that the runner was not called.
TEST(CheckJob, AnInvalidLetterRunsNothing) {
    FakeChecker fake;
    auto handle = start_check_job('/', fake.services());
    ASSERT_TRUE(wait_done(handle));
    EXPECT_EQ(handle.snapshot().text, "Não foi possível executar a verificação: letra de unidade inválida.");
    EXPECT_TRUE(fake.requests.empty());
}

// The exception is raised on the worker, where leaving it uncaught would end the whole program.
// Its message takes the place of the launcher's error after the usual prefix.
TEST(CheckJob, ARunnerThatThrowsStillEndsWithAText) {
    CheckServices services{[] { return std::string("C:\\Windows\\System32"); },
                           [](const ProcessRequest&) -> ProcessResult { throw std::runtime_error("sem memória"); }};
    auto handle = start_check_job('C', std::move(services));
    ASSERT_TRUE(wait_done(handle));
    EXPECT_EQ(handle.snapshot().text, "Não foi possível executar a verificação: sem memória");
}

TEST(CheckJob, ReleasingWhileChkdskRunsOnlySetsStopAndTheWorkerStillFinishes) {
    // The gates and the flag are shared pointers because the runner copies them. The worker keeps
    // running after the handle is released, so references to locals could dangle if the test ended
    // early.
    auto reached = std::make_shared<Gate>();
    auto go_on = std::make_shared<Gate>();
    auto finished_run = std::make_shared<std::atomic<bool>>(false);
    CheckServices services{[] { return std::string("C:\\Windows\\System32"); },
                           [=](const ProcessRequest&) {
                               reached->open();
                               go_on->wait();
                               finished_run->store(true);
                               return finished("fim\r\n");
                           }};
    std::optional<JobHandle<CheckState>> job = start_check_job('C', std::move(services));
    // Both flags are copied out now, as the release empties the optional and nothing could be
    // asked of the handle afterwards.
    const std::shared_ptr<std::atomic<bool>> stop = job->stop_flag();
    const std::shared_ptr<std::atomic<bool>> done = job->done_flag();
    // Makes sure the worker is inside the runner before the release. It then stays blocked on
    // go_on, so done cannot turn true before the check below.
    reached->wait();
    release_check_job(job);
    EXPECT_FALSE(job.has_value());
    EXPECT_TRUE(stop->load());
    EXPECT_FALSE(done->load());  // chkdsk is not ended by the release
    go_on->open();
    for (int i = 0; i < 60000 && !done->load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(done->load());
    EXPECT_TRUE(finished_run->load());
}

TEST(CheckJob, ReleasingWithoutAJobDoesNothing) {
    std::optional<JobHandle<CheckState>> job;
    release_check_job(job);
    EXPECT_FALSE(job.has_value());
}

// ---------------------------------------------------------------- through the process layer

// The stand-in prints fixed code page 850 bytes; the process layer must hand
// them over unchanged, with the letter as the only argument and nothing on
// standard input.
TEST(CheckJob, TheStandInChkdskThroughTheRealProcessLayer) {
    const std::string stand_in = halvorine::testing::helper_path("fake_chkdsk");
    CheckServices services{[] { return std::string("C:\\Windows\\System32"); },
                           [stand_in](const ProcessRequest& request) {
                               ProcessRequest redirected = request;
                               redirected.program = stand_in;
                               return platform::run_process(redirected);
                           }};
    auto handle = start_check_job('F', std::move(services));
    ASSERT_TRUE(wait_done(handle));
    // The lone carriage return between 10% and 20% must survive, since it is not followed by a
    // line feed.
    EXPECT_EQ(handle.snapshot().text,
              "args=1\n"
              "arg=F:\n"
              "stdin-bytes=0\n"
              "Verificação concluída: Çéáõ ╔═╗\n"
              "10%\r20%\n");
}

TEST(CheckJob, AMissingChkdskGivesTheStartFailure) {
    CheckServices services = system_check_services();
    // Replaces the folder lookup alone, so the real runner is what fails to start the program.
    services.system_directory = [] { return halvorine::testing::helper_dir() + "/nao-existe"; };
    auto handle = start_check_job('C', std::move(services));
    ASSERT_TRUE(wait_done(handle));
    const std::string text = handle.snapshot().text;
    EXPECT_TRUE(text.starts_with("Não foi possível executar a verificação: ")) << text;
    // The reason after the prefix comes from the system and varies, so the test asks just that
    // there is one.
    EXPECT_GT(text.size(), std::string("Não foi possível executar a verificação: ").size()) << text;
}

}  // namespace
}  // namespace halvorine
