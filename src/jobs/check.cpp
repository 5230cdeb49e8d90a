#include "jobs/check.h"

#include <utility>

#include "jobs/oem850.h"

namespace halvorine {

namespace {

constexpr const char* fallback_system_folder = "C:\\Windows\\System32";
constexpr const char* invalid_letter_detail = "letra de unidade inválida.";

// chkdsk is a Windows program, so its path is joined the Windows way on every
// build; the folder may already end in a separator.
std::string windows_path(std::string folder, const char* name) {
    if (folder.empty()) folder = fallback_system_folder;
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    return folder + name;
}

}  // namespace

std::string check_start_failure(const std::string& detail) { return check_start_failure_prefix + detail; }

bool is_check_letter(char letter) { return letter >= 'A' && letter <= 'Z'; }

CheckServices system_check_services() {
    return CheckServices{[] { return platform::system_directory(); },
                         [](const platform::ProcessRequest& request) { return platform::run_process(request); }};
}

std::optional<platform::ProcessRequest> check_request(char letter, const std::string& system_folder) {
    // Anything else could turn the argument into a switch or another path.
    if (!is_check_letter(letter)) return std::nullopt;
    platform::ProcessRequest request;
    request.program = windows_path(system_folder, "chkdsk.exe");
    request.arguments = {std::string{letter, ':'}};
    request.no_console_window = true;
    return request;
}

std::string check_text(const platform::ProcessResult& result) {
    if (!result.completed()) return check_start_failure(result.error);
    return decode_oem850(result.out);
}

void run_check_job(char letter, const CheckServices& services, const JobContext<CheckState>& context) {
    const std::optional<platform::ProcessRequest> request = check_request(letter, services.system_directory());
    std::string text =
        request ? check_text(services.run_process(*request)) : check_start_failure(invalid_letter_detail);
    context.update([&](CheckState& state) { state.text = std::move(text); });
}

JobHandle<CheckState> start_check_job(char letter) { return start_check_job(letter, system_check_services()); }

JobHandle<CheckState> start_check_job(char letter, CheckServices services) {
    return start_job(
        CheckState{},
        [letter, services = std::move(services)](const JobContext<CheckState>& context) {
            run_check_job(letter, services, context);
        },
        // A worker that ends abnormally must still leave a text, or the window
        // would show an empty output as if chkdsk had said nothing.
        [](CheckState& state, const std::string& text) { state.text = check_start_failure(text); });
}

void release_check_job(std::optional<JobHandle<CheckState>>& job) {
    // The handle's own release sets the stop flag before letting go.
    job.reset();
}

}  // namespace halvorine
