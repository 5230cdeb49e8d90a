/*
 * Builds the text of the PowerShell statements for disk operations; nothing is executed here.
 * Guard lines come first in a step: they compare the real disk with the expected one, throw a code
 * on a mismatch, and leave the disk in $d and the partition in $p. Many action lines then read $p,
 * so they work only after the partition guard. The wrapper joins a step's lines into a single
 * script that reports its outcome through marker lines.
 */
#include "exec/scripts.h"

#include <utility>

namespace halvorine {
namespace {

std::string decimal(std::uint64_t value) { return std::to_string(value); }

// The code goes between single quotes unescaped, so it must contain none. The wrapper's catch
// block prints it as the exception message.
std::string throw_code(std::string_view code) { return "throw '" + std::string(code) + "'"; }

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

// Only plain capitals pass; a lower-case letter is refused, not raised.
bool is_drive_letter(char letter) { return letter >= 'A' && letter <= 'Z'; }

constexpr char16_t replacement_character = 0xFFFD;

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// One code point from `text` at `at`, and how many bytes it took. An
// ill-formed sequence yields U+FFFD for its maximal subpart: the lead byte
// and every following byte that could still have completed it.
std::pair<char32_t, std::size_t> decode_code_point(std::string_view text, std::size_t at) {
    // char may be signed, and then bytes from 0x80 up would compare as negative numbers; hence the
    // cast.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The caller must make sure that the position lies inside the text.
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    // The second byte has a narrower range after some leads; this is what
    // rules out overlong forms, surrogates and values past U+10FFFF.
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    // The lead byte gives the length and the top bits. For E2 82 AC the code starts as 2, becomes
    // 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364, which is U+20AC.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F;
        if (lead == 0xE0) second_low = 0xA0;
        if (lead == 0xED) second_high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07;
        if (lead == 0xF0) second_low = 0x90;
        if (lead == 0xF4) second_high = 0x8F;
    } else {
        // Stray continuation bytes and leads that can begin no valid sequence (C0, C1, F5 and
        // above) each cost one byte.
        return {replacement_character, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) return {replacement_character, i};
        const unsigned char next = byte(at + i);
        const bool fits = i == 1 ? (next >= second_low && next <= second_high) : is_continuation(next);
        // The byte that does not fit is not consumed, so the next call reads it as a possible
        // lead. At least one byte is taken, so the caller moves forward.
        if (!fits) return {replacement_character, i};
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length};
}

}  // namespace

// ---------------------------------------------------------------- text literals

std::optional<char16_t> next_utf16_code(Utf16Cursor& cursor) {
    // Zero can mean "nothing pending" because a low surrogate is at least 0xDC00. It must be
    // handed out before the end check, since its character may have been the last in the text.
    if (cursor.pending_low != 0) {
        const char16_t low = cursor.pending_low;
        cursor.pending_low = 0;
        return low;
    }
    if (cursor.at >= cursor.text.size()) return std::nullopt;
    const auto [code, length] = decode_code_point(cursor.text, cursor.at);
    cursor.at += length;
    if (code < 0x10000) return static_cast<char16_t>(code);
    // Values past 0xFFFF become a surrogate pair. For U+1F600 the remainder is 0xF600: its low ten
    // bits, 0x200, give 0xDE00 for the next call, and the bits above, 0x3D, give 0xD83D now.
    const char32_t above = code - 0x10000;
    cursor.pending_low = static_cast<char16_t>(0xDC00 + (above & 0x3FF));
    return static_cast<char16_t>(0xD800 + (above >> 10));
}

// The loop ends when no unit is returned, not on a zero value, so a NUL inside the text is kept as
// code 0.
std::vector<std::string> utf16_code_list(std::string_view text) {
    std::vector<std::string> codes;
    Utf16Cursor cursor{text, 0, 0};
    while (const auto unit = next_utf16_code(cursor)) codes.push_back(decimal(*unit));
    return codes;
}

// "Ab" becomes (-join [char[]]@(65,98)). Only digits and commas stand for the text, so quotes,
// dollar signs and line breaks in it are not parsed as script, and accented letters do not depend
// on the input encoding.
std::string powershell_text_literal(std::string_view text) {
    if (text.empty()) return "''";
    return "(-join [char[]]@(" + joined(utf16_code_list(text), ",") + "))";
}

// ---------------------------------------------------------------- wrapper and guards

std::string wrap_step_script(const ScriptLines& lines) {
    // 'Stop' turns ordinary cmdlet errors into exceptions, without which the script would carry on
    // and still print the success marker. That marker comes last inside try, so it appears only
    // after the lines before it ran. The storage cache is refreshed first so that the guards see
    // the present state.
    return "$ErrorActionPreference='Stop'; $ProgressPreference='SilentlyContinue'; "
           "[Console]::OutputEncoding=[Text.Encoding]::UTF8; try { Import-Module Storage; "
           "Update-HostStorageCache; " +
           joined(lines, "; ") +
           "; Write-Output '" + std::string(marker_ok) + "' } catch { Write-Output ('" + std::string(marker_error) +
           "' + $_.Exception.Message); exit 1 }";
}

// The size must match to the byte, with no tolerance. The boot and system check is added only when
// protection is asked for.
ScriptLines disk_guard_lines(const Disk& disk, bool protect) {
    ScriptLines lines{
        "$d = Get-Disk -Number " + decimal(disk.number),
        "if ([int64]$d.Size -ne " + decimal(disk.size) + ") { " + throw_code(guard_disk_changed) + " }",
        "if ($d.IsReadOnly -or $d.IsOffline) { " + throw_code(guard_disk_unavailable) + " }",
    };
    if (protect) lines.push_back("if ($d.IsBoot -or $d.IsSystem) { " + throw_code(guard_protected) + " }");
    return lines;
}

// Finds the partition by its exact offset instead of its number, and leaves it in $p. The @( )
// makes the result an array even for none or one, so Count can be tested. The size may differ by
// up to the tolerance in either direction.
ScriptLines partition_guard_lines(const Disk& disk, const Partition& entry, bool protect) {
    ScriptLines lines{
        "$achadas = @(Get-Partition -DiskNumber " + decimal(disk.number) +
            " | Where-Object { [int64]$_.Offset -eq " + decimal(entry.offset) + " })",
        "if ($achadas.Count -ne 1) { " + throw_code(guard_partition_changed) + " }",
        "$p = $achadas[0]",
        "if ([math]::Abs([int64]$p.Size - " + decimal(entry.size) + ") -gt " + decimal(script_size_tolerance) +
            ") { " + throw_code(guard_partition_changed) + " }",
    };
    if (protect) lines.push_back("if ($p.IsBoot -or $p.IsSystem) { " + throw_code(guard_protected) + " }");
    return lines;
}

// Compares all partition offsets as one text, such as '1048576,105906176', so an added, removed or
// moved partition is noticed. The script sorts its side by offset, while the expected side keeps
// the order of the entries, which must therefore be ascending. Errors are silenced so that a disk
// without partitions gives an empty text instead of stopping the step.
std::string partition_set_guard(const Disk& disk) {
    return "$agora = (@(Get-Partition -DiskNumber " + decimal(disk.number) +
           " -ErrorAction SilentlyContinue | Sort-Object Offset | ForEach-Object { [string]$_.Offset }) -join ','); "
           "if ($agora -ne '" +
           joined(allocated_partition_offsets(disk.partitions), ",") + "') { " + throw_code(guard_partition_changed) +
           " }";
}

// Free areas are left out because Get-Partition does not list them.
std::vector<std::string> allocated_partition_offsets(const std::vector<Partition>& entries) {
    std::vector<std::string> offsets;
    for (const Partition& p : entries)
        if (!is_free_area(p)) offsets.push_back(decimal(p.offset));
    return offsets;
}

// ---------------------------------------------------------------- building lines

NameOrRefusal powershell_file_system(FileSystemKind file_system, std::uint64_t size) {
    // The size matters only for FAT32, where the limit itself is still accepted.
    switch (file_system) {
        case FileSystemKind::Ntfs: return std::string("NTFS");
        case FileSystemKind::Fat32:
            if (size <= fat32_format_limit) return std::string("FAT32");
            return ScriptRefusal{"O Windows só formata FAT32 em volumes de até 32 GB."};
        case FileSystemKind::ExFat: return std::string("exFAT");
        case FileSystemKind::Ext4: return ScriptRefusal{"O Windows não formata em Ext4."};
        case FileSystemKind::Unformatted: break;
    }
    return ScriptRefusal{"A formatação \"sem sistema de arquivos\" não é suportada."};
}

// None for an uninitialized disk, since there is no style name to pass to Initialize-Disk.
std::optional<std::string> powershell_partition_style(PartitionStyle style) {
    switch (style) {
        case PartitionStyle::Gpt: return "GPT";
        case PartitionStyle::Mbr: return "MBR";
        case PartitionStyle::NotInitialized: break;
    }
    return std::nullopt;
}

LinesOrRefusal create_partition_lines(std::uint32_t disk_number, std::uint64_t offset, std::uint64_t size,
                                      FileSystemKind file_system, std::string_view label,
                                      std::optional<char> letter) {
    // A request slightly above the largest free extent is lowered to it: for 1000 wanted and 990
    // free, $tamanho becomes 990 if the tolerance covers the 10. A larger gap leaves the request
    // unchanged, for New-Partition to judge. $nova keeps the new partition for the format and
    // letter lines.
    const std::string disk = decimal(disk_number);
    ScriptLines lines{
        "$tamanho = [int64]" + decimal(size),
        "$livre = [int64](Get-Disk -Number " + disk + ").LargestFreeExtent",
        "if ($tamanho -gt $livre -and $tamanho - $livre -le " + decimal(script_size_tolerance) +
            ") { $tamanho = $livre }",
        "$nova = New-Partition -DiskNumber " + disk + " -Offset " + decimal(offset) + " -Size $tamanho",
    };
    // Without a file system there is no format line and the label goes unused. The FAT32 limit is
    // checked against the requested size, and a refusal discards the lines built so far.
    if (file_system != FileSystemKind::Unformatted) {
        NameOrRefusal name = powershell_file_system(file_system, size);
        if (auto* refusal = std::get_if<ScriptRefusal>(&name)) return std::move(*refusal);
        lines.push_back(format_volume_line("$nova", std::get<std::string>(name), label, 0, false));
    }
    if (letter) {
        if (!is_drive_letter(*letter)) return ScriptRefusal{"Letra de unidade inválida."};
        lines.push_back("Add-PartitionAccessPath -DiskNumber " + disk + " -PartitionNumber $nova.PartitionNumber " +
                        "-AccessPath '" + std::string(1, *letter) + ":\\'");
    }
    return lines;
}

// Needs $p from the partition guard. A target above the maximum is lowered if the excess is within
// the tolerance and refused otherwise; one below the minimum is refused without any tolerance. The
// resize is skipped when the final target equals the current size.
ScriptLines resize_partition_lines(std::uint32_t disk_number, std::uint64_t size) {
    const std::string disk = decimal(disk_number);
    return {
        "$faixa = Get-PartitionSupportedSize -DiskNumber " + disk + " -PartitionNumber $p.PartitionNumber",
        "$alvo = [int64]" + decimal(size),
        "if ($alvo -gt [int64]$faixa.SizeMax) { if ($alvo - [int64]$faixa.SizeMax -le " +
            decimal(script_size_tolerance) + ") { $alvo = [int64]$faixa.SizeMax } else { " +
            throw_code(guard_too_large) + " } }",
        "if ($alvo -lt [int64]$faixa.SizeMin) { " + throw_code(guard_too_small) + " }",
        "if ($alvo -ne [int64]$p.Size) { Resize-Partition -DiskNumber " + disk +
            " -PartitionNumber $p.PartitionNumber -Size $alvo }",
    };
}

// The target is a PowerShell expression such as $nova, piped into the cmdlet. Only the label is
// encoded; the target and the file system name go in as given.
std::string format_volume_line(std::string_view target, std::string_view file_system_name, std::string_view label,
                               std::uint32_t cluster_size, bool full) {
    std::string line = std::string(target) + " | Format-Volume -FileSystem " + std::string(file_system_name) +
                       " -NewFileSystemLabel " + powershell_text_literal(label) + " -Force -Confirm:$false";
    // Zero leaves the choice of cluster size to Windows, and without -Full the format is a quick
    // one. Both options must be added before the pipe to Out-Null.
    if (cluster_size != 0) line += " -AllocationUnitSize " + decimal(cluster_size);
    if (full) line += " -Full";
    line += " | Out-Null";
    return line;
}

// ---------------------------------------------------------------- single action lines

namespace {

// The partition number is read from $p when the script runs, so these lines must follow the
// partition guard.
std::string on_partition(std::string_view cmdlet, std::uint32_t disk_number) {
    return std::string(cmdlet) + " -DiskNumber " + decimal(disk_number) + " -PartitionNumber $p.PartitionNumber";
}

// Gives 'E:\' for E. The backslash does not escape the closing quote in PowerShell. The letter is
// not checked here.
std::string access_path(char letter) { return " -AccessPath '" + std::string(1, letter) + ":\\'"; }

}  // namespace

std::string remove_partition_line(std::uint32_t disk_number) {
    return on_partition("Remove-Partition", disk_number) + " -Confirm:$false";
}

// Goes from the highest offset down. On an MBR disk a logical partition starts after the extended
// one that holds it, so it is removed before its container.
std::string remove_all_partitions_line(std::uint32_t disk_number) {
    return "Get-Partition -DiskNumber " + decimal(disk_number) +
           " | Sort-Object Offset -Descending | Remove-Partition -Confirm:$false";
}

std::string add_letter_line(std::uint32_t disk_number, char letter) {
    return on_partition("Add-PartitionAccessPath", disk_number) + access_path(letter);
}

std::string remove_letter_line(std::uint32_t disk_number, char letter) {
    return on_partition("Remove-PartitionAccessPath", disk_number) + access_path(letter);
}

// Replaces the current letter, whereas add_letter_line adds an access path.
std::string set_letter_line(std::uint32_t disk_number, char letter) {
    return on_partition("Set-Partition", disk_number) + " -NewDriveLetter " + std::string(1, letter);
}

// An empty label is passed as '', which clears the name.
std::string label_line(std::string_view label) {
    return "$p | Get-Volume | Set-Volume -NewFileSystemLabel " + powershell_text_literal(label);
}

std::string hidden_line(std::uint32_t disk_number, bool hide) {
    return on_partition("Set-Partition", disk_number) + " -IsHidden $" + (hide ? "true" : "false");
}

std::string active_line(std::uint32_t disk_number) {
    return on_partition("Set-Partition", disk_number) + " -IsActive $true";
}

// Overwrites the whole disk with zeros, so its running time grows with the disk's size. -RemoveOEM
// is needed because Clear-Disk otherwise refuses a disk with OEM partitions.
std::string zero_clear_line(std::uint32_t disk_number) {
    return "Clear-Disk -Number " + decimal(disk_number) + " -RemoveData -RemoveOEM -ZeroOutEntireDisk -Confirm:$false";
}

// Removes partitions and data without the zeroing pass.
std::string clear_line(std::uint32_t disk_number) {
    return "Clear-Disk -Number " + decimal(disk_number) + " -RemoveData -RemoveOEM -Confirm:$false";
}

// The style name goes in as given; "GPT" and "MBR" come from powershell_partition_style.
std::string initialize_line(std::uint32_t disk_number, std::string_view style_name) {
    return "Initialize-Disk -Number " + decimal(disk_number) + " -PartitionStyle " + std::string(style_name);
}

}  // namespace halvorine
