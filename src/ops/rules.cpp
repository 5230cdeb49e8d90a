/*
 * Holds the checks, limits and arithmetic that the operation rules share. A check returns the
 * sentence of a refusal, or nullopt when the rule is met, so callers chain several and stop at the
 * first text. Lookups return an index with an optional refusal in the same spirit. Apart from
 * remove_reserved_partitions, these functions leave their arguments unchanged, which lets a caller
 * finish every check before its first edit. Offsets and sizes are 64-bit byte counts, and sums
 * that could wrap go through checked_add or are rearranged as subtractions.
 */
#include "ops/rules.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "disks/free_areas.h"
#include "disks/names.h"
#include "ops/describe.h"

namespace halvorine {
namespace {

// Inclusive limit. The refusal in check_size_for_file_system spells it out as "2.00 TB", so change
// both together.
constexpr std::uint64_t fat32_largest = 2 * TiB;
constexpr std::size_t gpt_partition_limit = 128;
// Counts table slots, not partitions: all logical drives together use one.
constexpr std::size_t mbr_slot_limit = 4;

// The nine characters no file system here takes in a label, in this order.
constexpr std::string_view forbidden_label_characters = "*?/\\|<>\":";

// One decoded character of a UTF-8 text; `valid` is false for a byte that
// starts no well-formed sequence (it then counts as one character).
struct Decoded {
    char32_t code = 0;
    std::size_t length = 1;
    bool valid = false;
};

// Needs at < text.size(). A malformed sequence returns the default Decoded, with length 1, so the
// caller still moves on. Example: "ç" is C3 A7; the lead gives 3, and 3 << 6 | 0x27 is 0xE7, with
// length 2.
Decoded decode_utf8(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1, true};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t smallest = 0;
    // C0 and C1 are left out because they could only start overlong forms of ASCII; 80 to BF are
    // continuation bytes and cannot lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
        return {};
    }
    // Catches a character cut off by the end of the text before its bytes are read; the
    // subtraction cannot wrap, as at is inside the text.
    if (text.size() - at < length) return {};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) return {};
        code = (code << 6) | (next & 0x3F);
    }
    // Refuses values that needed fewer bytes, such as E0 80 80, which decodes to 0, as well as
    // surrogates and codes past the last Unicode one.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    return {code, length, true};
}

bool allowed_in_label(const Decoded& c) {
    if (!c.valid) return false;  // a label that is not text cannot be written as one
    // Control characters: those below the space, DEL, and the second block from 128 to 159.
    if (c.code < 32 || c.code == 127 || (c.code >= 128 && c.code <= 159)) return false;
    // The range test must come before the cast: narrowed to a char, U+012A would become 0x2A, an
    // asterisk, and be refused by mistake.
    return c.code >= 128 || forbidden_label_characters.find(static_cast<char>(c.code)) == std::string_view::npos;
}

// p ends at or before x, computed without forming p.offset + p.size.
bool ends_at_or_before(const Partition& p, std::uint64_t x) { return p.offset <= x && p.size <= x - p.offset; }

}  // namespace

// Returns nullopt when the sum does not fit in 64 bits, so that a wrapped end cannot pass for a
// small offset.
std::optional<std::uint64_t> checked_add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
    return sum;
}

// For sums that are clamped afterwards, where the largest value serves as well as a refusal.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return checked_add(a, b).value_or(std::numeric_limits<std::uint64_t>::max());
}

// Drops the fraction and clamps both ends, since converting an out-of-range double is undefined.
// CopyDisk relies on NaN giving 0.
std::uint64_t saturating_u64(double value) {
    if (!(value > 0.0)) return 0;  // NaN fails every comparison
    // 2^64 is exactly representable; every double below it converts without overflow.
    if (value >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}

// Counted in decoded characters, not bytes. The 0 for Unformatted means that only an empty label
// passes check_label.
std::uint32_t file_system_label_limit(FileSystemKind kind) {
    switch (kind) {
        case FileSystemKind::Ntfs: return 32;
        case FileSystemKind::Fat32: return 11;
        case FileSystemKind::ExFat: return 11;
        case FileSystemKind::Ext4: return 16;
        case FileSystemKind::Unformatted: return 0;
    }
    return 0;
}

std::uint64_t file_system_minimum_size(FileSystemKind kind) {
    switch (kind) {
        case FileSystemKind::Ntfs: return 8 * MiB;
        case FileSystemKind::Fat32: return 33 * MiB;
        case FileSystemKind::ExFat: return 8 * MiB;
        case FileSystemKind::Ext4: return 32 * MiB;
        case FileSystemKind::Unformatted: return MiB;
    }
    return MiB;
}

// Has the same figures as file_system_minimum_size where it has one. Absence is not a minimum of
// zero: callers must handle it apart.
std::optional<std::uint64_t> split_part_minimum(FileSystemKind kind) {
    switch (kind) {
        case FileSystemKind::Ntfs: return 8 * MiB;
        case FileSystemKind::Fat32: return 33 * MiB;
        case FileSystemKind::Ext4: return 32 * MiB;
        case FileSystemKind::ExFat:
        case FileSystemKind::Unformatted: return std::nullopt;
    }
    return std::nullopt;
}

// Matches the disk's own number, which need not equal its position. On refusal the index 0 means
// nothing and the list may even be empty, so test refusal first.
Lookup require_disk(const std::vector<Disk>& disks, std::uint32_t number) {
    for (std::size_t i = 0; i < disks.size(); ++i)
        if (disks[i].number == number) return {i, std::nullopt};
    return {0, "Disco não encontrado."};
}

// Free areas are searched as well; a caller that needs a real partition must still test
// is_free_area, as CopyPartition does.
Lookup require_partition_index(const std::vector<Partition>& partitions, std::uint64_t id) {
    for (std::size_t i = 0; i < partitions.size(); ++i)
        if (partitions[i].id == id) return {i, std::nullopt};
    return {0, "Partição não encontrada."};
}

// Looks through every disk, since letters are shared by the whole system. An absent letter matches
// nothing, and case counts.
bool letter_in_use(const std::vector<Disk>& disks, char letter) {
    for (const Disk& disk : disks)
        for (const Partition& p : disk.partitions)
            if (p.letter == letter) return true;
    return false;
}

// No letter is accepted at once. The check does not know who asks, so a letter held by the same
// partition counts as in use.
std::optional<std::string> check_letter_available(const std::vector<Disk>& disks, std::optional<char> letter) {
    if (letter && letter_in_use(disks, *letter)) return "A letra " + std::string(1, *letter) + ": já está em uso.";
    return std::nullopt;
}

// Length is judged before content, so a label failing both gets the length sentence. "Informações"
// has 13 bytes but 11 characters and fits FAT32.
std::optional<std::string> check_label(FileSystemKind kind, const std::string& label) {
    std::vector<Decoded> characters;
    // Ends for any input, because each decoded entry is at least one byte long.
    for (std::size_t at = 0; at < label.size();) {
        characters.push_back(decode_utf8(label, at));
        at += characters.back().length;
    }
    const std::uint32_t limit = file_system_label_limit(kind);
    if (characters.size() > limit)
        return "O rótulo em " + file_system_display_name(kind) + " aceita até " + std::to_string(limit) +
               " caracteres.";
    for (const Decoded& c : characters)
        if (!allowed_in_label(c)) return "O rótulo contém caracteres não permitidos.";
    return std::nullopt;
}

// Both bounds are inclusive: FAT32 takes exactly 33 MiB and exactly 2 TiB, and refuses one byte
// less or more.
std::optional<std::string> check_size_for_file_system(FileSystemKind kind, std::uint64_t size) {
    const std::uint64_t minimum = file_system_minimum_size(kind);
    if (size < minimum) return file_system_display_name(kind) + " precisa de pelo menos " + format_size(minimum) + ".";
    if (kind == FileSystemKind::Fat32 && size > fat32_largest)
        return file_system_display_name(kind) + " aceita no máximo 2.00 TB.";
    return std::nullopt;
}

// Asks whether one more entry fits, so it must run before the entry is added.
std::optional<std::string> check_partition_table_limit(const Disk& disk, bool logical) {
    switch (disk.style) {
        case PartitionStyle::Gpt: {
            const auto count = std::count_if(disk.partitions.begin(), disk.partitions.end(),
                                             [](const Partition& p) { return !is_free_area(p); });
            // Reserved partitions count too. With 127 entries one more is accepted; with 128 it is
            // refused.
            if (static_cast<std::size_t>(count) >= gpt_partition_limit) return "Limite de partições GPT atingido.";
            return std::nullopt;
        }
        case PartitionStyle::Mbr: {
            // Three primaries and two logical drives fill 3 + 1 slots: another primary is refused,
            // another logical drive accepted. With four primaries and no logical drive, even a
            // first logical one is refused.
            std::size_t slots = 0;
            bool has_logical = false;
            for (const Partition& p : disk.partitions) {
                if (p.kind == PartitionKind::Logical)
                    has_logical = true;
                else if (!is_free_area(p))
                    ++slots;
            }
            // Logical drives live inside an extended container, which takes a slot of its own.
            if (has_logical) ++slots;
            // A logical drive needs no slot once the container is there; the
            // first one brings the container, and that needs a free slot.
            if (logical && has_logical) return std::nullopt;
            if (slots >= mbr_slot_limit) return "Um disco MBR aceita no máximo 4 partições primárias.";
            return std::nullopt;
        }
        case PartitionStyle::NotInitialized: break;
    }
    return "Inicialize o disco como GPT ou MBR primeiro.";
}

// The range excludes its end, so neighbours may touch: after a partition from 1 to 101 MiB, a new
// one may start at 101 MiB. Free entries are skipped, so the answer rests on the real partitions
// and not on how the gaps are listed.
std::optional<std::string> check_free_area(const Disk& disk, std::uint64_t offset, std::uint64_t size) {
    const auto end = checked_add(offset, size);
    // The overflow test stands before the read of *end, which holds no value when the sum wrapped.
    if (offset < reserved_at_start || !end || *end > usable_end(disk)) return "A área escolhida fica fora do disco.";
    for (const Partition& p : disk.partitions)
        if (!is_free_area(p) && p.offset < *end && !ends_at_or_before(p, offset))
            return "A área escolhida não está livre.";
    return std::nullopt;
}

// One flagged partition blocks the whole disk, for operations that would replace or clear its
// entire list.
std::optional<std::string> check_disk_without_windows(const std::vector<Partition>& partitions) {
    if (std::any_of(partitions.begin(), partitions.end(), has_windows_flag))
        return "Este disco contém o Windows em execução. A operação foi bloqueada.";
    return std::nullopt;
}

// Judges a single partition, so other partitions on the same disk can still be changed.
std::optional<std::string> check_not_windows_partition(bool is_boot_volume, bool is_system_partition) {
    if (is_boot_volume || is_system_partition)
        return "Esta partição é usada pelo Windows em execução e não pode ser alterada assim.";
    return std::nullopt;
}

// Used space plus 8 MiB, but not above the present size: 100 MiB of NTFS with 20 used gives 28,
// with 95 used gives 100. Unknown usage or another file system gives the full size, which leaves
// no room to shrink.
std::uint64_t minimum_partition_size(const Partition& partition) {
    const std::string& fs = partition.file_system;
    if (partition.used && (fs == "NTFS" || fs == "Ext4" || fs == "FAT32"))
        return std::min(saturating_add(*partition.used, 8 * MiB), partition.size);
    return partition.size;
}

// Gives the span the entry could fill between its nearest real neighbours. For an entry from 200
// to 300 MiB with others ending at 100 and starting at 500, that is 100 to 500. An unknown id gets
// the whole usable area.
std::pair<std::uint64_t, std::uint64_t> free_range_around(const Disk& disk, std::uint64_t id) {
    const std::uint64_t limit = usable_end(disk);
    const auto found = std::find_if(disk.partitions.begin(), disk.partitions.end(),
                                    [&](const Partition& p) { return p.id == id; });
    if (found == disk.partitions.end()) return {reserved_at_start, limit};
    const Partition& e = *found;
    const std::uint64_t e_end = partition_end(e);
    // Both bounds start wide enough to hold the entry itself, even if it begins before the
    // reserved start or ends past the usable end.
    std::uint64_t lower = std::min(e.offset, reserved_at_start);
    std::uint64_t upper = std::max(e_end, limit);
    for (const Partition& p : disk.partitions) {
        if (is_free_area(p) || p.id == id) continue;
        if (ends_at_or_before(p, e.offset))
            lower = std::max(lower, p.offset + p.size);  // cannot wrap: it is at most e.offset
        // A neighbour that overlaps the entry meets neither test and so limits neither side.
        if (p.offset >= e_end)
            upper = std::min(upper, p.offset);
    }
    return {lower, upper};
}

Partition new_partition_entry(PartitionStyle style, std::uint64_t id, std::uint64_t offset, std::uint64_t size,
                              FileSystemKind kind, std::string label, std::optional<char> letter, bool logical) {
    Partition p;
    // Zero is a known usage, unlike an absent one, so minimum_partition_size lets a new NTFS, Ext4
    // or FAT32 entry shrink to 8 MiB.
    p.used = 0;
    p.file_system = file_system_layout_name(kind);
    p.label = std::move(label);
    p.id = id;
    p.offset = offset;
    p.size = size;
    p.letter = letter;
    // The logical flag matters only outside GPT, where each new entry is basic data.
    if (style == PartitionStyle::Gpt)
        p.kind = PartitionKind::BasicData;
    else
        p.kind = logical ? PartitionKind::Logical : PartitionKind::Primary;
    return p;
}

std::vector<std::uint64_t> allocated_partition_ids(const std::vector<Partition>& partitions) {
    std::vector<std::uint64_t> ids;
    for (const Partition& p : partitions)
        if (!is_free_area(p)) ids.push_back(p.id);
    return ids;
}

// The copies are detached from the source, so CopyDisk can resize and renumber them before it
// replaces the target's list. List order is kept, and the new ids follow it.
std::vector<Partition> copy_allocated_partitions(const std::vector<Partition>& partitions) {
    std::vector<Partition> copies;
    for (const Partition& p : partitions)
        if (!is_free_area(p)) copies.push_back(p);
    return copies;
}

// ConvertDisk must call this before it sets every kind to primary; afterwards the reserved entries
// could no longer be recognised.
void remove_reserved_partitions(std::vector<Partition>& partitions) {
    std::erase_if(partitions, [](const Partition& p) { return p.kind == PartitionKind::MicrosoftReserved; });
}

}  // namespace halvorine
