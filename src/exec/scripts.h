// The pieces every step script is made of: the wrapper with its markers, the
// guards that stop a step when the disk no longer matches the plan, and the
// action lines. Pure text builders; every text they return is plain ASCII,
// because a label reaches PowerShell only as decimal UTF-16 code units and
// every other value is a number, a bare letter or a fixed word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "disks/model.h"
#include "ops/operation.h"

namespace halvorine {

// How far a partition's real size may lie from the planned one, and how much
// a requested size may exceed what Windows offers before the step fails.
inline constexpr std::uint64_t script_size_tolerance = 4 * MiB;

// The largest volume Windows formats as FAT32.
inline constexpr std::uint64_t fat32_format_limit = 32 * GiB;

// The codes a guard throws; the runner maps them back to sentences.
inline constexpr std::string_view guard_disk_changed = "HLV:DISCO-MUDOU";
inline constexpr std::string_view guard_partition_changed = "HLV:PARTICAO-MUDOU";
inline constexpr std::string_view guard_disk_unavailable = "HLV:DISCO-INDISPONIVEL";
inline constexpr std::string_view guard_protected = "HLV:PROTEGIDO";
inline constexpr std::string_view guard_too_large = "HLV:GRANDE-DEMAIS";
inline constexpr std::string_view guard_too_small = "HLV:PEQUENO-DEMAIS";

// The wrapper's markers on standard output.
inline constexpr std::string_view marker_ok = "HLV-OK";
inline constexpr std::string_view marker_error = "HLV-ERRO ";

// Script lines in order, without separators.
using ScriptLines = std::vector<std::string>;

// The sentence that refuses to build a piece of script.
struct ScriptRefusal {
    std::string sentence;
    bool operator==(const ScriptRefusal&) const = default;
};

using LinesOrRefusal = std::variant<ScriptLines, ScriptRefusal>;
using NameOrRefusal = std::variant<std::string, ScriptRefusal>;

// ---------------------------------------------------------------- text literals

// Reads a UTF-8 text one UTF-16 code unit at a time. Each ill-formed byte
// sequence (a maximal subpart, as Unicode recommends) gives one U+FFFD, so
// any bytes at all have a well-defined code-unit list.
struct Utf16Cursor {
    std::string_view text;
    std::size_t at = 0;
    char16_t pending_low = 0;  // the second half of a surrogate pair; 0 when none is due
};
std::optional<char16_t> next_utf16_code(Utf16Cursor& cursor);

std::vector<std::string> utf16_code_list(std::string_view text);
// "''" for an empty text, else "(-join [char[]]@(97,98,99))" for abc.
std::string powershell_text_literal(std::string_view text);

// ---------------------------------------------------------------- wrapper and guards

std::string wrap_step_script(const ScriptLines& lines);

ScriptLines disk_guard_lines(const Disk& disk, bool protect);
ScriptLines partition_guard_lines(const Disk& disk, const Partition& entry, bool protect);
std::string partition_set_guard(const Disk& disk);
std::vector<std::string> allocated_partition_offsets(const std::vector<Partition>& entries);

// ---------------------------------------------------------------- building lines

// "NTFS", "FAT32" (up to 32 GiB), "exFAT", or the refusal.
NameOrRefusal powershell_file_system(FileSystemKind file_system, std::uint64_t size);
// "GPT" or "MBR": fixed words, never the display names of the styles, which
// are Portuguese and may change. None for a disk that is not initialised.
std::optional<std::string> powershell_partition_style(PartitionStyle style);

// The file-system refusal comes before the letter refusal.
LinesOrRefusal create_partition_lines(std::uint32_t disk_number, std::uint64_t offset, std::uint64_t size,
                                      FileSystemKind file_system, std::string_view label,
                                      std::optional<char> letter);
// Acts on "$p", so it follows a partition guard.
ScriptLines resize_partition_lines(std::uint32_t disk_number, std::uint64_t size);
// `target` is "$p" or "$nova"; `file_system_name` is one of
// powershell_file_system's names. A cluster size of 0 leaves the default.
std::string format_volume_line(std::string_view target, std::string_view file_system_name, std::string_view label,
                               std::uint32_t cluster_size, bool full);

// ---------------------------------------------------------------- single action lines (on "$p")

std::string remove_partition_line(std::uint32_t disk_number);
std::string remove_all_partitions_line(std::uint32_t disk_number);
// `letter` must be 'A' to 'Z' (check_drive_letter): it is written bare.
std::string add_letter_line(std::uint32_t disk_number, char letter);
std::string remove_letter_line(std::uint32_t disk_number, char letter);
std::string set_letter_line(std::uint32_t disk_number, char letter);
std::string label_line(std::string_view label);
std::string hidden_line(std::uint32_t disk_number, bool hide);
std::string active_line(std::uint32_t disk_number);
std::string zero_clear_line(std::uint32_t disk_number);
std::string clear_line(std::uint32_t disk_number);
// `style_name` is "GPT" or "MBR" (powershell_partition_style).
std::string initialize_line(std::uint32_t disk_number, std::string_view style_name);

}  // namespace halvorine
