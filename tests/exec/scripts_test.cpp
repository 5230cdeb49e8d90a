/*
 * Checks the PowerShell text generated for disk operations, mostly by comparing it word for word.
 * Builders return lists of lines, or a refusal sentence, and wrap_step_script joins the lines into
 * one script that ends in a success or an error marker. Lines share PowerShell variables such as
 * $d, $p and $nova, so their order is part of what is checked. Labels are written as UTF-16 code
 * numbers, and a property test compares thousands of random labels with a separate conversion to
 * show that only the literal changes.
 */
#include "exec/scripts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "disks/bytes.h"
#include "disks/free_areas.h"

namespace halvorine {
namespace {

using namespace std::string_literals;

// The file system is always NTFS, whatever the kind. Fields not set here keep their defaults.
Partition entry(std::uint64_t id, std::uint64_t offset, std::uint64_t size, PartitionKind kind) {
    Partition p;
    p.id = id;
    p.offset = offset;
    p.size = size;
    p.kind = kind;
    p.file_system = "NTFS";
    return p;
}

// Stores the partitions exactly as listed. Free areas are not worked out here; a test that wants
// them calls add_unallocated_areas.
Disk disk_with(std::uint32_t number, std::uint64_t size, std::vector<Partition> partitions) {
    Disk d;
    d.number = number;
    d.size = size;
    d.partitions = std::move(partitions);
    return d;
}

// Joins the codes with commas and no blanks, the same form they take inside a text literal. Text
// without any code gives an empty string.
std::string joined_codes(std::string_view text) {
    std::string out;
    for (const std::string& code : utf16_code_list(text)) out += (out.empty() ? "" : ",") + code;
    return out;
}

// ---------------------------------------------------------------- text literals

TEST(StepScriptsText, CodeUnitsOfEveryKindOfInput) {
    struct Row {
        std::string text;
        std::string codes;
    };
    // For U+1F600, subtracting 0x10000 leaves 0xF600. Its upper ten bits, 0x3D, give D83D or
    // 55357, and its lower ten, 0x200, give DE00 or 56832. Invalid bytes become 65533, which is
    // U+FFFD, with the same grouping that decode_utf8_lossy uses.
    const std::vector<Row> rows = {
        {"abc", "97,98,99"},
        {"ção", "231,227,111"},
        {"€", "8364"},
        {"😀", "55357,56832"},                   // astral plane: high surrogate first
        {"\xF4\x8F\xBF\xBF", "56319,57343"},    // U+10FFFF, the last code point
        {"a\0b"s, "97,0,98"},                   // NUL is a code unit like any other
        {"\xFF", "65533"},                      // a byte that starts nothing
        {"\xE2\x82", "65533"},                  // a cut sequence is one replacement
        {"\xE2\x82x", "65533,120"},
        {"\xC0\xAF", "65533,65533"},            // overlong form
        {"\xED\xA0\x80", "65533,65533,65533"},  // an encoded surrogate
        {"\xF4\x90\x80\x80", "65533,65533,65533,65533"},  // past U+10FFFF
        {"\xF0\x9F\x98", "65533"},
        {"\x80\x80", "65533,65533"},            // stray continuation bytes
    };
    // A failed row is named by its codes because the text itself may hold NUL or invalid bytes.
    for (const Row& r : rows) EXPECT_EQ(joined_codes(r.text), r.codes) << r.codes;
}

TEST(StepScriptsText, LiteralOfEmptyAndOfText) {
    // Empty text has no code numbers to list, so it is written as a pair of quotes. The property
    // test finds the label's place by that pair.
    EXPECT_EQ(powershell_text_literal(""), "''");
    EXPECT_EQ(powershell_text_literal("abc"), "(-join [char[]]@(97,98,99))");
    // The quote becomes the number 39 and the dollar sign 36, so neither can end a string or start
    // a variable in the script.
    EXPECT_EQ(powershell_text_literal("'; $x"), "(-join [char[]]@(39,59,32,36,120))");
}

// ---------------------------------------------------------------- wrapper and guards

TEST(StepScriptsWrapper, LinesGoBetweenTheFixedOpeningAndClose) {
    // The order carries the meaning. 'Stop' turns ordinary cmdlet errors into exceptions, so they
    // reach the catch block. The success marker is the last statement of the try block and is
    // printed only if no line before it threw. Output is switched to UTF-8 before anything is
    // written, so accented error messages can be decoded as UTF-8 by the reader.
    EXPECT_EQ(wrap_step_script({"A", "B"}),
              "$ErrorActionPreference='Stop'; $ProgressPreference='SilentlyContinue'; "
              "[Console]::OutputEncoding=[Text.Encoding]::UTF8; try { Import-Module Storage; "
              "Update-HostStorageCache; A; B; Write-Output 'HLV-OK' } catch { Write-Output ('HLV-ERRO ' + "
              "$_.Exception.Message); exit 1 }");
}

TEST(StepScriptsGuards, DiskGuardWithAndWithoutProtection) {
    const Disk d = disk_with(3, 500107862016, {});
    const ScriptLines plain = {
        "$d = Get-Disk -Number 3",
        "if ([int64]$d.Size -ne 500107862016) { throw 'HLV:DISCO-MUDOU' }",
        "if ($d.IsReadOnly -or $d.IsOffline) { throw 'HLV:DISCO-INDISPONIVEL' }",
    };
    EXPECT_EQ(disk_guard_lines(d, false), plain);
    // Built from the plain list, so protection may only add a line at the end and must leave the
    // earlier ones unchanged.
    ScriptLines protected_lines = plain;
    protected_lines.push_back("if ($d.IsBoot -or $d.IsSystem) { throw 'HLV:PROTEGIDO' }");
    EXPECT_EQ(disk_guard_lines(d, true), protected_lines);
}

// The partition is looked up by its start, and the id 7 appears nowhere in the script. The @( )
// around the query makes Count work for no match and for a single one. A size may differ by up to
// 4194304 bytes, or 4 MiB: exactly that much still passes, one byte more throws.
TEST(StepScriptsGuards, PartitionGuardFindsByExactOffsetWithSizeTolerance) {
    const Disk d = disk_with(2, 100 * GiB, {});
    const Partition p = entry(7, MiB, 10 * GiB, PartitionKind::BasicData);
    const ScriptLines plain = {
        "$achadas = @(Get-Partition -DiskNumber 2 | Where-Object { [int64]$_.Offset -eq 1048576 })",
        "if ($achadas.Count -ne 1) { throw 'HLV:PARTICAO-MUDOU' }",
        "$p = $achadas[0]",
        "if ([math]::Abs([int64]$p.Size - 10737418240) -gt 4194304) { throw 'HLV:PARTICAO-MUDOU' }",
    };
    EXPECT_EQ(partition_guard_lines(d, p, false), plain);
    ScriptLines protected_lines = plain;
    protected_lines.push_back("if ($p.IsBoot -or $p.IsSystem) { throw 'HLV:PROTEGIDO' }");
    EXPECT_EQ(partition_guard_lines(d, p, true), protected_lines);
}

TEST(StepScriptsGuards, SetGuardComparesTheOffsetsOfRealPartitionsOnly) {
    // The second partition begins where the first ends, at 1 MiB + 16 MiB = 17 MiB, which is the
    // 17825792 in the expected text. The reserved partition is listed like any other.
    Disk d = disk_with(1, 100 * GiB,
                       {entry(1, MiB, 16 * MiB, PartitionKind::MicrosoftReserved),
                        entry(2, 17 * MiB, 10 * GiB, PartitionKind::BasicData)});
    add_unallocated_areas(d);  // the free tail must not count
    // Without a free tail in the list, the comparison below would pass without showing that free
    // areas are left out.
    ASSERT_TRUE(is_free_area(d.partitions.back()));
    EXPECT_EQ(partition_set_guard(d),
              "$agora = (@(Get-Partition -DiskNumber 1 -ErrorAction SilentlyContinue | Sort-Object Offset | "
              "ForEach-Object { [string]$_.Offset }) -join ','); if ($agora -ne '1048576,17825792') { throw "
              "'HLV:PARTICAO-MUDOU' }");
    EXPECT_EQ(allocated_partition_offsets(disk_with(1, GiB, {}).partitions), std::vector<std::string>{});
    // A disk without partitions is compared with an empty string. SilentlyContinue matters here:
    // under 'Stop', a query that finds nothing could otherwise end the script as an error.
    EXPECT_NE(partition_set_guard(disk_with(1, GiB, {})).find("if ($agora -ne '')"), std::string::npos);
}

// ---------------------------------------------------------------- building lines

TEST(StepScriptsLines, FileSystemNames) {
    // The expected value is either a name or a refusal, so one comparison checks both which of the
    // two came back and its text.
    struct Row {
        FileSystemKind kind;
        std::uint64_t size;
        NameOrRefusal expected;
    };
    // The FAT32 limit is inclusive: exactly 32 GiB is accepted and one byte more is refused. The
    // other accepted rows use 1 TiB to show that the limit does not apply to them.
    const std::vector<Row> rows = {
        {FileSystemKind::Ntfs, TiB, "NTFS"s},
        {FileSystemKind::ExFat, TiB, "exFAT"s},
        {FileSystemKind::Fat32, 32 * GiB, "FAT32"s},
        {FileSystemKind::Fat32, 32 * GiB + 1, ScriptRefusal{"O Windows só formata FAT32 em volumes de até 32 GB."}},
        {FileSystemKind::Ext4, GiB, ScriptRefusal{"O Windows não formata em Ext4."}},
        {FileSystemKind::Unformatted, GiB,
         ScriptRefusal{"A formatação \"sem sistema de arquivos\" não é suportada."}},
    };
    for (const Row& r : rows) EXPECT_EQ(powershell_file_system(r.kind, r.size), r.expected) << r.size;
    EXPECT_EQ(powershell_partition_style(PartitionStyle::Gpt), "GPT");
    EXPECT_EQ(powershell_partition_style(PartitionStyle::Mbr), "MBR");
    // There is no style name for a disk that is not initialized, so the caller must check for a
    // value before building an initialize line.
    EXPECT_EQ(powershell_partition_style(PartitionStyle::NotInitialized), std::nullopt);
}

TEST(StepScriptsLines, FormatLineOptionsInTheirOrder) {
    // An allocation unit of 0 leaves the option out, as does false for a full format. The label
    // option is written even when the label is empty.
    EXPECT_EQ(format_volume_line("$p", "NTFS", "", 0, false),
              "$p | Format-Volume -FileSystem NTFS -NewFileSystemLabel '' -Force -Confirm:$false | Out-Null");
    EXPECT_EQ(format_volume_line("$nova", "exFAT", "ab", 4096, true),
              "$nova | Format-Volume -FileSystem exFAT -NewFileSystemLabel (-join [char[]]@(97,98)) -Force "
              "-Confirm:$false -AllocationUnitSize 4096 -Full | Out-Null");
}

// The requested size gives way only to a small shortfall. If the largest free extent is 1 MiB
// below the requested 1 GiB, $tamanho becomes that extent. If it is 5 MiB below, the size stays as
// requested and New-Partition receives it unchanged. Formatting and the drive letter come last
// because both use $nova.
TEST(StepScriptsLines, CreateLinesTakeWhatWindowsOffersWithinTheTolerance) {
    const LinesOrRefusal lines = create_partition_lines(1, 2 * MiB, GiB, FileSystemKind::Fat32, "X", 'G');
    const ScriptLines expected = {
        "$tamanho = [int64]1073741824",
        "$livre = [int64](Get-Disk -Number 1).LargestFreeExtent",
        "if ($tamanho -gt $livre -and $tamanho - $livre -le 4194304) { $tamanho = $livre }",
        "$nova = New-Partition -DiskNumber 1 -Offset 2097152 -Size $tamanho",
        "$nova | Format-Volume -FileSystem FAT32 -NewFileSystemLabel (-join [char[]]@(88)) -Force -Confirm:$false | "
        "Out-Null",
        "Add-PartitionAccessPath -DiskNumber 1 -PartitionNumber $nova.PartitionNumber -AccessPath 'G:\\'",
    };
    EXPECT_EQ(lines, LinesOrRefusal(expected));
}

TEST(StepScriptsLines, CreateLinesRefusals) {
    // Without a file system there is no format line.
    const LinesOrRefusal raw = create_partition_lines(0, MiB, GiB, FileSystemKind::Unformatted, "x", std::nullopt);
    ASSERT_TRUE(std::holds_alternative<ScriptLines>(raw));
    // The three size lines and New-Partition remain. The label "x" is dropped along with the
    // format line, and no letter means no access path line.
    EXPECT_EQ(std::get<ScriptLines>(raw).size(), 4u);
    EXPECT_EQ(std::get<ScriptLines>(raw).back().find("Format-Volume"), std::string::npos);

    const ScriptRefusal bad_letter{"Letra de unidade inválida."};
    // Lower case is refused, not converted. The letter is placed between single quotes in the
    // access path, so a quote character accepted here would close that string early.
    EXPECT_EQ(create_partition_lines(0, MiB, GiB, FileSystemKind::Ntfs, "", 'g'), LinesOrRefusal(bad_letter));
    EXPECT_EQ(create_partition_lines(0, MiB, GiB, FileSystemKind::Ntfs, "", '\''), LinesOrRefusal(bad_letter));
    // The file-system refusal comes first.
    EXPECT_EQ(create_partition_lines(0, MiB, GiB, FileSystemKind::Ext4, "", '1'),
              LinesOrRefusal(ScriptRefusal{"O Windows não formata em Ext4."}));
}

// A target above SizeMax is lowered to it when the excess is at most 4 MiB, and throws beyond
// that. SizeMin has no such tolerance. The comparison with the current size comes after this
// adjustment, so a target lowered to the present size does not trigger a resize. The lines need
// $p, which the partition guard sets.
TEST(StepScriptsLines, ResizeLinesRunOnlyWhenTheSizeChanges) {
    const ScriptLines expected = {
        "$faixa = Get-PartitionSupportedSize -DiskNumber 4 -PartitionNumber $p.PartitionNumber",
        "$alvo = [int64]21474836480",
        "if ($alvo -gt [int64]$faixa.SizeMax) { if ($alvo - [int64]$faixa.SizeMax -le 4194304) { $alvo = "
        "[int64]$faixa.SizeMax } else { throw 'HLV:GRANDE-DEMAIS' } }",
        "if ($alvo -lt [int64]$faixa.SizeMin) { throw 'HLV:PEQUENO-DEMAIS' }",
        "if ($alvo -ne [int64]$p.Size) { Resize-Partition -DiskNumber 4 -PartitionNumber $p.PartitionNumber -Size "
        "$alvo }",
    };
    EXPECT_EQ(resize_partition_lines(4, 20 * GiB), expected);
}

TEST(StepScriptsLines, HiddenLineShowsAgain) {
    // Also relies on $p from the partition guard, whereas the initialize line names its disk by
    // number and needs no earlier variable.
    EXPECT_EQ(hidden_line(2, false), "Set-Partition -DiskNumber 2 -PartitionNumber $p.PartitionNumber -IsHidden $false");
    EXPECT_EQ(initialize_line(5, "GPT"), "Initialize-Disk -Number 5 -PartitionStyle GPT");
}

// ---------------------------------------------------------------- no typed text in a script

// Independent of the builder: the disks module's lossy decoding, then plain
// UTF-8 to UTF-16 of the now valid text.
std::vector<std::uint32_t> expected_units(const std::string& label) {
    const std::string valid = decode_utf8_lossy(
        Bytes(reinterpret_cast<const std::uint8_t*>(label.data()), label.size()));
    std::vector<std::uint32_t> units;
    // The index moves by whole sequences inside the body. Decoding has already replaced broken
    // sequences, so the lead byte can be trusted for the length and the inner loop needs no bounds
    // check.
    for (std::size_t i = 0; i < valid.size();) {
        const auto b = static_cast<unsigned char>(valid[i]);
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three and
        // 0x07 for four.
        std::uint32_t cp = n == 1 ? b : b & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(valid[i + k]) & 0x3F);
        i += n;
        if (cp < 0x10000) {
            units.push_back(cp);
        } else {
            // Splits the 20 bits above 0x10000 into two halves of ten. U+10FFFF leaves 0xFFFFF,
            // which gives DBFF and DFFF, or 56319 and 57343 as in the table above.
            units.push_back(0xD800 + ((cp - 0x10000) >> 10));
            units.push_back(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    return units;
}

// Encodes the number as it is, without rejecting surrogates: 0xD800 becomes ED A0 80. The random
// labels depend on this to produce sequences that look well formed but are invalid.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Mostly what breaks scripts (quotes, $, backticks, separators, line ends,
// NUL), mixed with any code point, astral ones, and raw invalid bytes.
std::string random_label(std::mt19937& rng) {
    // The s suffix is needed because of the NUL in the middle; a plain C string would end there
    // and lose the characters after it.
    static const std::string nasty = "'\"`$;#\n\r\t\0{}()@,|&\\:"s;
    // Counts pieces, not bytes. Each piece is one to four bytes long, so a label has between 0 and
    // 96 bytes.
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> pick(0, 5);
    std::string label;
    for (int n = length(rng); n > 0; --n) {
        switch (pick(rng)) {
            case 0: label += nasty[std::uniform_int_distribution<std::size_t>(0, nasty.size() - 1)(rng)]; break;
            case 1: append_utf8(label, std::uniform_int_distribution<std::uint32_t>(0x20, 0x7E)(rng)); break;
            case 2: append_utf8(label, std::uniform_int_distribution<std::uint32_t>(0x80, 0xFFFF)(rng)); break;
            case 3: append_utf8(label, std::uniform_int_distribution<std::uint32_t>(0x10000, 0x10FFFF)(rng)); break;
            // A single raw byte, usually invalid, though it may happen to complete a sequence with
            // its neighbours. The expected units are therefore computed from the finished label,
            // not piece by piece.
            case 4: label += static_cast<char>(std::uniform_int_distribution<int>(0x80, 0xFF)(rng)); break;
            default: append_utf8(label, std::uniform_int_distribution<std::uint32_t>(0xD800, 0xDFFF)(rng)); break;
        }
    }
    return label;
}

// The code units written between the literal's brackets, or none when the
// text there is not a plain list of decimal numbers.
std::optional<std::vector<std::uint32_t>> parse_literal(const std::string& literal) {
    // An empty list is a valid result and differs from no value, which means the literal has the
    // wrong form.
    if (literal == "''") return std::vector<std::uint32_t>{};
    const std::string open = "(-join [char[]]@(";
    const std::string close = "))";
    // Requires at least one character between the brackets. The size test comes first because the
    // subtractions after it would wrap around for a shorter text.
    if (literal.size() < open.size() + close.size() + 1 || literal.compare(0, open.size(), open) != 0 ||
        literal.compare(literal.size() - close.size(), close.size(), close) != 0)
        return std::nullopt;
    const std::string list = literal.substr(open.size(), literal.size() - open.size() - close.size());
    std::vector<std::uint32_t> units;
    std::uint32_t value = 0;
    bool digits = false;
    // The added comma closes the last number. A comma without digits before it is rejected, so
    // "97,,98" and a list that already ends in a comma both fail.
    for (char c : list + ",") {
        if (c >= '0' && c <= '9') {
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
            digits = true;
        } else if (c == ',' && digits) {
            units.push_back(value);
            value = 0;
            digits = false;
        } else {
            return std::nullopt;
        }
    }
    return units;
}

// The cast matters where char is signed: bytes from 0x80 up would be negative there and pass the
// comparison. Control characters count as ASCII.
bool plain_ascii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The scripts that take a label: the label only ever fills the literal's
// place, so the script with the literal cut out is the same for every label.
struct LabelScript {
    const char* name;
    std::string (*build)(const std::string& label);
};

std::string label_script(const std::string& label) { return wrap_step_script({"$p = 1", label_line(label)}); }
// Both optional settings are on, so the script has text after the label that must stay the same as
// well.
std::string format_script(const std::string& label) {
    return wrap_step_script({format_volume_line("$p", "NTFS", label, 4096, true)});
}
std::string create_script(const std::string& label) {
    // The arguments are ones that create_partition_lines accepts. If it refused them, std::get
    // would throw and the test would fail.
    return wrap_step_script(
        std::get<ScriptLines>(create_partition_lines(0, MiB, GiB, FileSystemKind::ExFat, label, 'E')));
}

// Each script is compared with the one built for an empty label. Text before and after the literal
// must match, and the literal itself must parse back to the label's code units.
TEST(StepScriptsProperty, RandomLabelsStayOutOfTheScript) {
    const std::vector<LabelScript> builders = {
        {"label", label_script}, {"format", format_script}, {"create", create_script}};
    std::mt19937 rng(20240611);  // fixed: a failure can be replayed
    for (int round = 0; round < 3000; ++round) {
        const std::string label = random_label(rng);
        const std::string literal = powershell_text_literal(label);
        for (const LabelScript& b : builders) {
            SCOPED_TRACE(std::string(b.name) + " round " + std::to_string(round));
            const std::string script = b.build(label);
            ASSERT_TRUE(plain_ascii(script));

            const std::string frame = b.build("");  // the same script with the literal ''
            // The first pair of adjacent quotes has to be the label's place. Fixed text that put
            // another such pair earlier in a script would shift this position and break the
            // comparisons.
            const std::size_t at = frame.find("''");
            ASSERT_NE(at, std::string::npos);
            // The pair of quotes is replaced by the literal. For "ab" the literal has 24
            // characters, so the script is 22 longer than the frame. Stopping here on a mismatch
            // keeps the positions below within the text.
            ASSERT_EQ(script.size(), frame.size() - 2 + literal.size());
            EXPECT_EQ(script.substr(0, at), frame.substr(0, at));
            EXPECT_EQ(script.substr(at + literal.size()), frame.substr(at + 2));
            ASSERT_EQ(script.substr(at, literal.size()), literal);

            const auto units = parse_literal(literal);
            ASSERT_TRUE(units.has_value()) << literal;
            // The two sides share no UTF-16 code: one is read back from the script text, the other
            // computed by the test's own conversion.
            EXPECT_EQ(*units, expected_units(label));
            // What the user typed shows nowhere except where the program's
            // own text already holds the same characters.
            if (!label.empty() && script.find(label) != std::string::npos) {
                // A label that is just "$" gets here, for example, because the opening assignments
                // already contain that character.
                EXPECT_NE(frame.find(label), std::string::npos);
            }
        }
    }
}

}  // namespace
}  // namespace halvorine
