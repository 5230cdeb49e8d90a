/*
 * Pins down how a finished PowerShell run is turned into an optional sentence for the user, where
 * no value means success. The first tests hand exit codes, output text and failure kinds straight
 * to marker_outcome and step_outcome, along with the UTF-8 decoding and trimming helpers. The
 * later ones send a script through run_powershell_command to a small helper process, whose
 * behaviour is picked by the "CASE:" word that opens the script. Both groups expect the same
 * sentences, so a change of wording has to be made in the shared constants and in the rows that
 * spell it out.
 */
#include "exec/runner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "disks/bytes.h"
#include "helpers/helper_path.h"

namespace halvorine {
namespace {

// Ends in a space because the detail is appended directly. When the process printed nothing, the
// expected result is this text alone, space included.
const std::string unconfirmed = "O comando do Windows não confirmou o sucesso. ";
const std::string disk_changed = "O disco mudou desde o planejamento. Atualize e refaça as operações.";
const std::string partition_changed = "A partição mudou desde o planejamento. Atualize e refaça as operações.";

// One call of marker_outcome and its expected result. The text in what is printed on a mismatch,
// since all rows share a single check.
struct MarkerCase {
    const char* what;
    int exit_code;
    std::string out;
    std::string err;
    std::optional<std::string> expected;  // none: success
};

// The rows fix an order of decisions. Success needs exit code 0 and a line that is exactly HLV-OK
// once trimmed. Failing that, the first HLV-ERRO line supplies the text, and a guard code found
// anywhere in it is replaced by its sentence. With no such line the result is the unconfirmed
// sentence plus trimmed standard error, or standard output when standard error is empty.
TEST(MarkerOutcome, MapsOutputsToSuccessOrTheSentence) {
    const MarkerCase cases[] = {
        {"marker with CR LF", 0, "HLV-OK\r\n", "", std::nullopt},
        {"marker between blanks after other output", 0, "algo\n  HLV-OK \t\n", "", std::nullopt},
        {"marker between Unicode blanks", 0, "\xC2\xA0HLV-OK\xE3\x80\x80\n", "", std::nullopt},
        {"marker after a byte-order mark", 0, "\xEF\xBB\xBFHLV-OK\r\n", "", std::nullopt},
        {"error line after a byte-order mark", 1, "\xEF\xBB\xBFHLV-ERRO HLV:DISCO-MUDOU\r\n", "", disk_changed},
        {"marker wins over an error line", 0, "HLV-ERRO x\nHLV-OK\n", "", std::nullopt},
        {"guard code inside a longer message", 1, "HLV-ERRO Exceção: HLV:DISCO-MUDOU na linha 3\r\n", "",
         disk_changed},
        {"table order, not position, picks the code", 1, "HLV-ERRO HLV:PROTEGIDO HLV:PARTICAO-MUDOU\r\n", "",
         partition_changed},
        {"a Windows error text is returned unchanged", 1, "HLV-ERRO O volume está em uso.\r\n", "",
         "O volume está em uso."},
        {"error line is trimmed before the marker test", 1, "  HLV-ERRO Disco em uso.  \r\n", "", "Disco em uso."},
        {"error line honoured with exit code 0", 0, "HLV-ERRO Falhou\r\n", "", "Falhou"},
        {"the first error line counts", 1, "HLV-ERRO primeiro\nHLV-ERRO HLV:DISCO-MUDOU\n", "", "primeiro"},
        {"invalid bytes become U+FFFD", 1, "HLV-ERRO Falha \xFF\r\n", "", "Falha \xEF\xBF\xBD"},
        {"the bare marker word is no error line", 1, "HLV-ERRO\r\n", "", unconfirmed + "HLV-ERRO"},
        {"exit code 0 without a marker", 0, "Olá\r\n", "", unconfirmed + "Olá"},
        {"a longer word is no marker", 0, "HLV-OKAY\n", "", unconfirmed + "HLV-OKAY"},
        {"marker with a non-zero exit code", 3, "HLV-OK\r\n", "", unconfirmed + "HLV-OK"},
        {"standard error alone, trimmed", 1, "", "  Falhou feio \r\n", unconfirmed + "Falhou feio"},
        {"standard error before standard output", 1, "saída", "erro", unconfirmed + "erro"},
        {"nothing at all", 0, "", "", unconfirmed},
    };
    for (const auto& c : cases) EXPECT_EQ(marker_outcome(c.exit_code, c.out, c.err), c.expected) << c.what;
}

// These are the codes that the guard and resize lines in the step scripts throw. A code renamed on
// one side only would reach the user as raw text instead of its sentence.
TEST(MarkerOutcome, EveryGuardCodeHasItsSentence) {
    const std::pair<const char*, const char*> guards[] = {
        {"HLV:DISCO-MUDOU", "O disco mudou desde o planejamento. Atualize e refaça as operações."},
        {"HLV:PARTICAO-MUDOU", "A partição mudou desde o planejamento. Atualize e refaça as operações."},
        {"HLV:DISCO-INDISPONIVEL", "O disco está offline ou protegido contra gravação."},
        {"HLV:PROTEGIDO", "O Windows informou que este é um volume de sistema ou de inicialização."},
        {"HLV:GRANDE-DEMAIS", "O Windows não permite um tamanho tão grande para esta partição."},
        {"HLV:PEQUENO-DEMAIS", "O Windows não consegue encolher tanto (há arquivos que não podem ser movidos)."},
    };
    for (const auto& [code, sentence] : guards)
        EXPECT_EQ(marker_outcome(1, std::string("HLV-ERRO ") + code + "\r\n", ""), sentence) << code;
}

TEST(StepOutcome, ProcessFailuresHaveTheirOwnSentences) {
    using platform::ProcessFailure;
    // Output and exit code are those of a successful run, so the failure kind is the only thing
    // that can change the result.
    auto failed = [](ProcessFailure kind) {
        platform::ProcessResult result;
        result.failure = kind;
        result.error = "erro do sistema";
        result.out = "HLV-OK\r\n";  // never looked at unless the process ran to its end
        result.exit_code = 0;
        return step_outcome(result);
    };
    EXPECT_EQ(failed(ProcessFailure::CannotStart), "Não foi possível iniciar o PowerShell: erro do sistema");
    // Unlike the other three failures, this sentence carries no system error text, even though one
    // is set.
    EXPECT_EQ(failed(ProcessFailure::NoInputPipe), "Sem entrada para o PowerShell.");
    EXPECT_EQ(failed(ProcessFailure::WriteFailed), "Falha ao enviar o comando: erro do sistema");
    EXPECT_EQ(failed(ProcessFailure::WaitFailed), "Falha ao aguardar o comando: erro do sistema");
    // The same result without a failure is a success, which shows that the four sentences above
    // came from the failure kind alone.
    EXPECT_EQ(failed(ProcessFailure::None), std::nullopt);
}

TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    // The number of replacements follows how far a sequence could still have been valid. E2 82 is
    // a proper beginning, so it collapses into one. After E0 the byte 80 is not allowed, so E0 80
    // 80 breaks at once and gives three. Adjacent literals keep a following letter such as b from
    // being read as part of the hex escape.
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "abc"},
        {"a\xE2\x82\xAC" "b", "a\xE2\x82\xAC" "b"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xFF", r},
        {"x\xC3", "x" + r},                     // cut short at the end
        {"\xE2\x82" "x", r + "x"},              // a cut-off sequence is one invalid unit
        {"\xE0\x80\x80", r + r + r},            // overlong
        {"\xED\xA0\x80", r + r + r},            // surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},    // above U+10FFFF
        {"\xC0\xAF", r + r},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(decode_utf8_lossy(bytes), text) << bytes;
}

TEST(Utf8, TrimRemovesUnicodeWhiteSpaceButNotAByteOrderMark) {
    EXPECT_EQ(trim_white_space("  x y  "), "x y");
    EXPECT_EQ(trim_white_space("\t\r\nx\r\n\v\f"), "x");
    // A no-break space in front, then an em space and a line separator behind: multi-byte blanks
    // have to be removed whole.
    EXPECT_EQ(trim_white_space("\xC2\xA0x\xE2\x80\x83\xE2\x80\xA8"), "x");
    // The mark survives trimming, so marker_outcome has to deal with it separately to accept a
    // marker that follows one.
    EXPECT_EQ(trim_white_space("\xEF\xBB\xBFx"), "\xEF\xBB\xBFx");
    EXPECT_EQ(trim_white_space(" \r\n "), "");
}

TEST(PowerShellCommand, UsesTheSystemFoldersPowerShellAndModulesOnly) {
    // With or without the closing backslash, the joined paths must come out the same, with no
    // doubled separator.
    for (const char* folder : {"C:\\Windows\\System32", "C:\\Windows\\System32\\"}) {
        PowerShellCommand command = powershell_command(folder);
        EXPECT_EQ(command.program, "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
        EXPECT_EQ(command.module_path, "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\Modules");
        // With "-Command -" PowerShell reads its commands from standard input, so the script text
        // never appears among the arguments.
        EXPECT_EQ(command.arguments, (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-Command", "-"}));
        // The working directory is handed back exactly as given, closing backslash included.
        EXPECT_EQ(command.working_directory, folder);
    }
}

// ---------------------------------------------------------------- against the stand-in

// The production command with only the program and its folder swapped for the stand-in.
PowerShellCommand stand_in_command() {
    // Arguments and module path stay as built for Windows, and the echo test below compares them
    // with what the helper process received.
    PowerShellCommand command = powershell_command("C:\\Windows\\System32");
    command.program = halvorine::testing::helper_path("fake_powershell");
    command.working_directory = halvorine::testing::helper_dir();
    return command;
}

TEST(RunPowerShell, StepOutcomesThroughARealProcess) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"CASE:ok", std::nullopt},
        {"CASE:ok-bom", std::nullopt},
        {"CASE:error HLV:PEQUENO-DEMAIS",
         "O Windows não consegue encolher tanto (há arquivos que não podem ser movidos)."},
        {"CASE:error O volume está em uso.", "O volume está em uso."},
        {"CASE:stderr Acesso negado.", unconfirmed + "Acesso negado."},
        {"CASE:none Nada aconteceu", unconfirmed + "Nada aconteceu"},
        {"CASE:exit 3", unconfirmed + "HLV-OK"},
    };
    // One command object serves all the rows, while each row starts its own process. In the "exit
    // 3" row the marker does arrive, but the non-zero exit code turns it into mere detail.
    PowerShellCommand command = stand_in_command();
    for (const auto& [script, expected] : cases) EXPECT_EQ(run_powershell_command(command, script), expected) << script;
}

// 64-bit FNV-1a as 16 hex digits. Each byte is mixed in before the multiplication, and the product
// wraps modulo 2^64. The loop variable must be unsigned: a negative char would be sign-extended
// and alter the upper bits as well.
std::string fnv1a_hex(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Sixteen digits and the closing NUL. Zero padding keeps the length fixed, so the text can be
    // compared as a string.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

TEST(RunPowerShell, StartsPowerShellWithTheExactArgumentsEnvironmentAndInput) {
    // The echo case prints what it got and no marker, so it all comes back as
    // the detail of the unconfirmed sentence.
    const std::string script = "CASE:echo\r\nGet-Disk -Number 0; Write-Output 'HLV-OK'";
    std::optional<std::string> outcome = run_powershell_command(stand_in_command(), script);
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(outcome->starts_with(unconfirmed)) << *outcome;
    std::map<std::string, std::string> fields;
    // The detail comes back trimmed, so its last line has lost its line end. The loop only takes
    // lines that end in a newline and would otherwise drop that one.
    std::string detail = outcome->substr(unconfirmed.size()) + "\n";
    for (std::size_t start = 0, end; (end = detail.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = detail.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Splits at the first equals sign, so a value may contain more of them. Lines without one
        // are skipped.
        std::size_t equals = line.find('=');
        if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
    // The program name counts too, hence five for four arguments. A field that never arrived reads
    // as an empty string and fails its comparison.
    EXPECT_EQ(fields["argc"], "5");
    EXPECT_EQ(fields["argv[1]"], "-NoProfile");
    EXPECT_EQ(fields["argv[2]"], "-NonInteractive");
    EXPECT_EQ(fields["argv[3]"], "-Command");
    EXPECT_EQ(fields["argv[4]"], "-");
    EXPECT_EQ(fields["PSModulePath"], "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\Modules");
    EXPECT_EQ(fields["PSModulePath-count"], "1");
    // The script, then two CR LF pairs, and nothing else.
    EXPECT_EQ(fields["stdin-bytes"], std::to_string(script.size() + 4));
    // The byte count alone would miss a change that keeps the length. The hash also covers the CR
    // LF inside the script, which must pass through untouched.
    EXPECT_EQ(fields["stdin-fnv"], fnv1a_hex(script + "\r\n\r\n"));
}

// Three MiB is far more than a pipe usually holds. If the runner wrote everything before reading,
// it could wait on a process that is itself waiting for its output to be read.
TEST(RunPowerShell, ALargeScriptIsWrittenWholeWhileBothOutputsOverflow) {
    // The stand-in confirms only when the input ended in the two CR LF pairs.
    std::string script = "CASE:big 3\r\n" + std::string(3 << 20, 'x');
    EXPECT_EQ(run_powershell_command(stand_in_command(), script), std::nullopt);
}

TEST(RunPowerShell, FailuresOfTheProcessItself) {
    PowerShellCommand command = stand_in_command();
    // The script must be larger than the pipe's buffer. A short one could be accepted in full
    // before the process ends, and the write would not fail.
    std::optional<std::string> early = run_powershell_command(command, "CASE:early-exit\n" + std::string(4 << 20, 'x'));
    ASSERT_TRUE(early);
    EXPECT_TRUE(early->starts_with("Falha ao enviar o comando: ")) << *early;

    command.program = halvorine::testing::helper_path("no-such-powershell");
    std::optional<std::string> missing = run_powershell_command(command, "CASE:ok");
    const std::string prefix = "Não foi possível iniciar o PowerShell: ";
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->starts_with(prefix)) << *missing;
    // The system's own wording differs between platforms, so the test only requires that some text
    // follows the prefix.
    EXPECT_GT(missing->size(), prefix.size());
}

#ifndef _WIN32
// Goes through run_powershell_script, which takes no command from the caller. The script would
// print the marker if anything ran it, so a start failure is the only expected result.
TEST(RunPowerShell, TheStandInSystemHasNoPowerShellAndNeverSucceeds) {
    std::optional<std::string> outcome = run_powershell_script("Write-Output 'HLV-OK'");
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->starts_with("Não foi possível iniciar o PowerShell: ")) << *outcome;
}
#endif

}  // namespace
}  // namespace halvorine
