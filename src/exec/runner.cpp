/*
 * Runs one script in its own PowerShell process and turns the result into either nothing, meaning
 * success, or one sentence for the user. The command is built from the system folder, the process
 * layer is handed the script, and its report is then sorted: failures of the process itself get
 * fixed sentences, while a process that ran is judged by the marker lines it printed. Calls share
 * no state beyond constant tables.
 */
#include "exec/runner.h"

#include <array>
#include <cstdint>

#include "disks/bytes.h"

namespace halvorine {

namespace {

// The code is searched for inside the error message, so text around it does no harm.
struct GuardSentence {
    std::string_view code;
    std::string_view sentence;
};

// Tested in this order: a message may name more than one code.
constexpr std::array<GuardSentence, 6> guard_sentences{{
    {"HLV:DISCO-MUDOU", "O disco mudou desde o planejamento. Atualize e refaça as operações."},
    {"HLV:PARTICAO-MUDOU", "A partição mudou desde o planejamento. Atualize e refaça as operações."},
    {"HLV:DISCO-INDISPONIVEL", "O disco está offline ou protegido contra gravação."},
    {"HLV:PROTEGIDO", "O Windows informou que este é um volume de sistema ou de inicialização."},
    {"HLV:GRANDE-DEMAIS", "O Windows não permite um tamanho tão grande para esta partição."},
    {"HLV:PEQUENO-DEMAIS", "O Windows não consegue encolher tanto (há arquivos que não podem ser movidos)."},
}};

constexpr std::string_view success_marker = "HLV-OK";
// The trailing space belongs to the prefix, so the message begins right after it.
constexpr std::string_view error_marker = "HLV-ERRO ";
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The views point into the given text, which must outlive them. Empty text gives one empty line,
// and "a\r\nb\n" gives "a", "b" and an empty last line.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

std::string with_detail(std::string_view sentence, std::string_view detail) {
    std::string out(sentence);
    out += detail;
    return out;
}

}  // namespace

// Adds a separator only when the folder does not already end in one; an empty folder also gets
// one.
std::string join_windows_path(std::string folder, std::string_view rest) {
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
    folder += rest;
    return folder;
}

// Success needs both exit code 0 and a line that is exactly the marker once trimmed, so neither
// alone is enough.
std::optional<std::string> marker_outcome(int exit_code, std::string_view out_bytes, std::string_view err_bytes) {
    std::string out = decode_utf8_lossy(out_bytes);
    std::string err = decode_utf8_lossy(err_bytes);
    // Windows PowerShell may open its output with a byte-order mark once the
    // output is UTF-8; it is not white space, and it must never hide the marker.
    std::string_view out_view = out;
    if (out_view.starts_with(byte_order_mark)) out_view.remove_prefix(byte_order_mark.size());

    std::vector<std::string_view> lines = lines_of(out_view);
    if (exit_code == 0) {
        for (std::string_view line : lines)
            if (trim_white_space(line) == success_marker) return std::nullopt;
    }
    // Also reached with exit code 0 when the success marker is absent. The first error line
    // decides; a message without a known code is shown as it came.
    for (std::string_view line : lines) {
        const std::string trimmed = trim_white_space(line);
        if (!std::string_view(trimmed).starts_with(error_marker)) continue;
        std::string_view message = std::string_view(trimmed).substr(error_marker.size());
        for (const auto& guard : guard_sentences)
            if (message.find(guard.code) != std::string_view::npos) return std::string(guard.sentence);
        return std::string(message);
    }
    // With no marker at all, the error output explains more than the normal output, which is used
    // only when the former is blank.
    std::string detail = trim_white_space(err);
    if (detail.empty()) detail = trim_white_space(out_view);
    return with_detail("O comando do Windows não confirmou o sucesso. ", detail);
}

std::optional<std::string> step_outcome(const platform::ProcessResult& result) {
    using platform::ProcessFailure;
    switch (result.failure) {
        case ProcessFailure::None:
            return marker_outcome(result.exit_code, result.out, result.err);
        case ProcessFailure::CannotStart:
            return with_detail("Não foi possível iniciar o PowerShell: ", result.error);
        case ProcessFailure::NoInputPipe:
            return std::string("Sem entrada para o PowerShell.");
        case ProcessFailure::WriteFailed:
            return with_detail("Falha ao enviar o comando: ", result.error);
        case ProcessFailure::WaitFailed:
            return with_detail("Falha ao aguardar o comando: ", result.error);
    }
    // Reached only by a value outside the cases above.
    return with_detail("Falha ao aguardar o comando: ", result.error);
}

PowerShellCommand powershell_command(const std::string& system_folder) {
    PowerShellCommand command;
    // A full path, so the program is not searched for by name.
    command.program = join_windows_path(system_folder, "WindowsPowerShell\\v1.0\\powershell.exe");
    // "-" makes PowerShell read its commands from standard input.
    command.arguments = {"-NoProfile", "-NonInteractive", "-Command", "-"};
    command.module_path = join_windows_path(system_folder, "WindowsPowerShell\\v1.0\\Modules");
    command.working_directory = system_folder;
    return command;
}

std::optional<std::string> run_powershell_command(const PowerShellCommand& command, const std::string& script) {
    platform::ProcessRequest request;
    request.program = command.program;
    request.arguments = command.arguments;
    // Reading from standard input, PowerShell takes a blank line as the end of an open block, so
    // the script is followed by one.
    request.standard_input = script + "\r\n\r\n";
    request.environment = {{"PSModulePath", command.module_path}};
    request.working_directory = command.working_directory;
    request.no_console_window = true;
    return step_outcome(platform::run_process(request));
}

std::optional<std::string> run_powershell_script(const std::string& script) {
    return run_powershell_command(powershell_command(platform::system_directory()), script);
}

}  // namespace halvorine
