#include "exec/runner.h"

#include <array>
#include <cstdint>

namespace halvorine {

namespace {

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
constexpr std::string_view error_marker = "HLV-ERRO ";
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The characters with the Unicode White_Space property, as UTF-8.
constexpr std::array<std::string_view, 25> white_space{{
    "\t", "\n", "\v", "\f", "\r", " ", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
    "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
}};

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

void append_code_point(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string with_detail(std::string_view sentence, std::string_view detail) {
    std::string out(sentence);
    out += detail;
    return out;
}

}  // namespace

std::string decode_utf8_lossy(std::string_view bytes) {
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
        unsigned char lead = byte(i);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;  // no overlong forms
            if (lead == 0xED) high = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
        } else {
            out += replacement;
            ++i;
            continue;
        }
        // The longest valid beginning of a sequence counts as one invalid unit.
        std::size_t taken = 1;
        bool complete = true;
        for (; taken < length; ++taken) {
            if (i + taken >= bytes.size()) {
                complete = false;
                break;
            }
            unsigned char next = byte(i + taken);
            unsigned char lowest = taken == 1 ? low : 0x80, highest = taken == 1 ? high : 0xBF;
            if (next < lowest || next > highest) {
                complete = false;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (complete) {
            append_code_point(out, code);
        } else {
            out += replacement;
        }
        i += taken;
    }
    return out;
}

std::string_view trim_white_space(std::string_view text) {
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (std::string_view space : white_space) {
            if (text.starts_with(space)) {
                text.remove_prefix(space.size());
                trimmed = true;
            }
            if (text.ends_with(space)) {
                text.remove_suffix(space.size());
                trimmed = true;
            }
        }
    }
    return text;
}

std::string join_windows_path(std::string folder, std::string_view rest) {
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
    folder += rest;
    return folder;
}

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
    for (std::string_view line : lines) {
        std::string_view trimmed = trim_white_space(line);
        if (trimmed.size() < error_marker.size() || !trimmed.starts_with(error_marker)) continue;
        std::string_view message = trimmed.substr(error_marker.size());
        for (const auto& guard : guard_sentences)
            if (message.find(guard.code) != std::string_view::npos) return std::string(guard.sentence);
        return std::string(message);
    }
    std::string_view detail = trim_white_space(err);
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
    return with_detail("Falha ao aguardar o comando: ", result.error);
}

PowerShellCommand powershell_command(const std::string& system_folder) {
    PowerShellCommand command;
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
