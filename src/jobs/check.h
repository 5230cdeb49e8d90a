// The file-system check: runs the system's checker "chkdsk.exe" on one drive
// letter in its read-only mode (no repair switch is ever passed) and keeps
// its console output as one text. There is nothing to interrupt: the worker
// waits for chkdsk to end and never reads its stop flag, so releasing the
// handle only lets go of the result.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "jobs/job_handle.h"
#include "platform/platform.h"

namespace halvorine {

struct CheckState {
    // Empty while the check runs; then chkdsk's standard output decoded from
    // code page 850, or the text saying why it could not be run.
    std::string text;
};

inline constexpr const char* check_start_failure_prefix = "Não foi possível executar a verificação: ";

// "Não foi possível executar a verificação: " and the detail.
std::string check_start_failure(const std::string& detail);

// The letter is 'A' to 'Z', the only thing ever put in chkdsk's argument.
bool is_check_letter(char letter);

// What the worker asks of the system; tests put fakes in their place.
struct CheckServices {
    std::function<std::string()> system_directory;
    std::function<platform::ProcessResult(const platform::ProcessRequest&)> run_process;
};

// platform::system_directory and platform::run_process.
CheckServices system_check_services();

// chkdsk.exe in `system_folder` with the single argument "C:" (the letter and
// a colon), no console window, empty standard input. None for a letter that
// is not 'A' to 'Z'.
std::optional<platform::ProcessRequest> check_request(char letter, const std::string& system_folder);

// The check's text from what the process layer reported: the decoded standard
// output when chkdsk ran to its end (its standard error and exit status say
// nothing the output does not), else the start failure.
std::string check_text(const platform::ProcessResult& result);

// The worker's body: runs chkdsk without holding the lock, then stores the
// text under it once.
void run_check_job(char letter, const CheckServices& services, const JobContext<CheckState>& context);

// Starts the check on its own detached thread and returns at once.
JobHandle<CheckState> start_check_job(char letter);
JobHandle<CheckState> start_check_job(char letter, CheckServices services);

// Giving up a window's job: sets its stop flag (when there is one) and lets go
// of the handle; never waits for chkdsk.
void release_check_job(std::optional<JobHandle<CheckState>>& job);

}  // namespace halvorine
