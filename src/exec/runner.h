// One step, one Windows PowerShell process: the script goes in on standard
// input, the markers on standard output decide. Never throws; blocks until the
// process has ended, with no time limit, and no process outlives the call.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace halvorine {

// How PowerShell is started for one step.
struct PowerShellCommand {
    std::string program;
    std::vector<std::string> arguments;
    std::string module_path;  // the child's PSModulePath: the system's own modules only
    std::string working_directory;
};

// The PowerShell of the given Windows system folder.
PowerShellCommand powershell_command(const std::string& system_folder);

// Carries out one step with the system's PowerShell: none on success, else
// the sentence for the step's progress line and the run's final message.
std::optional<std::string> run_powershell_script(const std::string& script);
// The same with a given command (the tests point it at a stand-in).
std::optional<std::string> run_powershell_command(const PowerShellCommand& command, const std::string& script);

// The step's outcome from what the process layer reported.
std::optional<std::string> step_outcome(const platform::ProcessResult& result);
// The marker rules, on the raw outputs of a process that ran to its end.
std::optional<std::string> marker_outcome(int exit_code, std::string_view out, std::string_view err);

// Folder, one "\" and the rest.
std::string join_windows_path(std::string folder, std::string_view rest);

}  // namespace halvorine
