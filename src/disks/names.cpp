/*
 * Builds the Portuguese texts shown for sizes, disks and partitions, and answers small questions
 * about partitions and drive letters. Sizes go through one locale-independent formatter, and enum
 * values index name tables that have a fallback for unknown values. The queries walk the disks
 * passed in and keep no state, and the letter functions share a single test for whether a letter
 * is in use.
 */
#include "disks/names.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>

#include "disks/free_areas.h"

namespace halvorine {
namespace {

// std::to_chars with a precision rounds the exact binary value of the double
// to nearest, ties to even, and never looks at the C locale: the same digits
// on glibc and on mingw-w64.
std::string fixed(double value, int decimals, const char* unit) {
    // Room for the longest double in fixed notation, 309 digits before the point, plus a few
    // decimals.
    std::array<char, 400> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                      decimals);
    if (error != std::errc{}) return std::string("? ") + unit;  // a 64-bit count never gets here
    std::string text(buffer.data(), end);
    text += ' ';
    text += unit;
    return text;
}

// These powers of two are exact in a double, so scaling by them adds no rounding error of its own.
constexpr double two_to_minus_10 = 1.0 / 1024.0;
constexpr double two_to_minus_20 = two_to_minus_10 * two_to_minus_10;
constexpr double two_to_minus_30 = two_to_minus_20 * two_to_minus_10;
constexpr double two_to_minus_40 = two_to_minus_30 * two_to_minus_10;

// Indexed by the value of PartitionStyle; the order must follow that enum.
constexpr std::array<const char*, 3> style_names = {"GPT", "MBR", "Não inicializado"};

// Indexed by the value of PartitionKind, so a new kind needs its name at the same position.
constexpr std::array<const char*, 8> kind_names = {
    "Partição de dados",       "Partição do sistema EFI", "Partição reservada", "Partição de recuperação",
    "Primária",                "Lógica",                  "Outra",              "Não alocado",
};

}  // namespace

// The unit is chosen from the exact byte count and rounding comes afterwards. 1536 bytes give
// "1.50 KB", while 1048575 bytes stay below the MB limit and read "1024.00 KB".
std::string format_size(std::uint64_t bytes) {
    const double value = static_cast<double>(bytes);
    if (bytes >= TiB) return fixed(value * two_to_minus_40, 2, "TB");
    if (bytes >= GiB) return fixed(value * two_to_minus_30, 2, "GB");
    if (bytes >= MiB) return fixed(value * two_to_minus_20, 2, "MB");
    if (bytes >= KiB) return fixed(value * two_to_minus_10, 2, "KB");
    return std::to_string(bytes) + " B";
}

std::string format_size_short(std::uint64_t bytes) {
    const double value = static_cast<double>(bytes);
    if (bytes < GiB) return fixed(value * two_to_minus_20, 0, "MB");
    if (bytes < TiB) return fixed(value * two_to_minus_30, 1, "GB");
    return fixed(value * two_to_minus_40, 1, "TB");
}

std::string style_name(PartitionStyle style) {
    const auto index = static_cast<std::size_t>(style);
    // A value outside the enum reads as not initialized.
    return index < style_names.size() ? style_names[index] : style_names[2];
}

// Counts from 1 for the user: disk 0 is "Disco 1". The sum is made in 64 bits so the highest
// number does not wrap to 0.
std::string disk_name(const Disk& disk) { return "Disco " + std::to_string(std::uint64_t{disk.number} + 1); }

std::string disk_description(const Disk& disk) {
    return disk.model + ", " + style_name(disk.style) + ", " + format_size(disk.size);
}

// Letter, colon and label without a space, as in "K:Dados"; a partition with neither letter nor
// label reads "*:".
std::string partition_short_name(const Partition& partition) {
    if (is_free_area(partition)) return "Não alocado";
    std::string name;
    name += partition.letter ? *partition.letter : '*';
    name += ':';
    name += partition.label;
    return name;
}

// A style byte converts to false only for GPT, so MBR and uninitialized disks both get the bare
// name. Free areas return before this and are never wrapped in "GPT (...)".
std::string partition_kind_name(const Partition& partition, bool plain) {
    if (is_free_area(partition)) return "Não alocado";
    const auto index = static_cast<std::size_t>(partition.kind);
    std::string name = index < kind_names.size() ? kind_names[index] : kind_names[6];
    if (plain) return name;
    return "GPT (" + name + ")";
}

// Unknown use counts as full, giving 1.0. An empty size returns early to avoid dividing by zero,
// and the cap keeps the share within 0 to 1 when more is reported used than fits.
float used_fraction(const Partition& partition) {
    if (is_free_area(partition) || partition.size == 0) return 0.0f;
    const std::uint64_t used = partition.used.value_or(partition.size);
    const double share = static_cast<double>(used) / static_cast<double>(partition.size);
    return static_cast<float>(std::min(share, 1.0));
}

// Bit 0 stands for A, and `end` itself is left out. Mask 0b1100 with the range 0 to 26 gives C and
// D.
std::vector<char> letters_in_drive_mask(std::uint32_t mask, std::uint8_t first, std::uint8_t end) {
    std::vector<char> letters;
    // Bits past 31 do not exist in the mask (and would not be letters anyway).
    for (unsigned i = first; i < end && i < 32; ++i) {
        if (mask & (std::uint32_t{1} << i)) letters.push_back(static_cast<char>('A' + i));
    }
    return letters;
}

namespace {
// Compares exactly, so both sides must use the upper-case form the model prescribes.
bool letter_taken(char letter, const std::vector<Disk>& disks) {
    for (const Disk& disk : disks) {
        for (const Partition& p : disk.partitions) {
            if (p.letter && *p.letter == letter) return true;
        }
    }
    return false;
}
}  // namespace

// Here `last` is included, unlike the end of the mask range above. The counter is an int, so it
// can pass the highest char value and the loop ends.
std::vector<char> free_drive_letters(const std::vector<Disk>& disks, char first, char last) {
    std::vector<char> letters;
    for (int c = static_cast<unsigned char>(first); c <= static_cast<unsigned char>(last); ++c) {
        const char letter = static_cast<char>(c);
        if (!letter_taken(letter, disks)) letters.push_back(letter);
    }
    return letters;
}

void remove_used_letters(std::vector<char>& letters, const std::vector<Disk>& disks) {
    std::erase_if(letters, [&](char letter) { return letter_taken(letter, disks); });
}

std::vector<char> letters_not_in_set(const std::vector<char>& letters, const std::vector<char>& other_letters) {
    std::vector<char> kept;
    for (char letter : letters) {
        if (std::find(other_letters.begin(), other_letters.end(), letter) == other_letters.end()) {
            kept.push_back(letter);
        }
    }
    return kept;
}

bool disk_holds_windows(const Disk& disk) {
    return std::any_of(disk.partitions.begin(), disk.partitions.end(), has_windows_flag);
}

// The pointer leads into the disk's own vector and is lost once entries are added, removed or
// sorted, as add_unallocated_areas does. Null means no entry has the id.
const Partition* partition_with_id(const Disk& disk, std::uint64_t id) {
    for (const Partition& p : disk.partitions) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

// Each copy is paired with its disk number because a Partition does not record which disk it is
// on.
std::vector<std::pair<std::uint32_t, Partition>> lettered_unprotected_partitions(const std::vector<Disk>& disks) {
    std::vector<std::pair<std::uint32_t, Partition>> found;
    for (const Disk& disk : disks) {
        for (const Partition& p : disk.partitions) {
            if (p.letter && !has_windows_flag(p)) found.emplace_back(disk.number, p);
        }
    }
    return found;
}

// One size per entry in the same order, free areas included, so positions match those of
// partition_letters for the same list.
std::vector<std::uint64_t> partition_sizes(const std::vector<Partition>& partitions) {
    std::vector<std::uint64_t> sizes;
    sizes.reserve(partitions.size());
    for (const Partition& p : partitions) sizes.push_back(p.size);
    return sizes;
}

std::vector<std::uint32_t> partition_letters(const std::vector<Partition>& partitions) {
    std::vector<std::uint32_t> letters;
    letters.reserve(partitions.size());
    for (const Partition& p : partitions) {
        // Going through unsigned char prevents sign extension, so no char can turn into the
        // absent-letter word. 'C' becomes 67.
        letters.push_back(p.letter ? static_cast<std::uint32_t>(static_cast<unsigned char>(*p.letter))
                                   : no_letter_word);
    }
    return letters;
}

// An end past 2^64 - 1 counts as the largest value rather than wrapping.
std::uint64_t largest_partition_end(const std::vector<Partition>& partitions, std::uint64_t start) {
    // `start` is the lower bound and also the answer for an empty list.
    std::uint64_t largest = start;
    for (const Partition& p : partitions) largest = std::max(largest, partition_end(p));
    return largest;
}

// The order decides what shows when several flags are set: a boot volume that is also active reads
// "Inicialização", and hidden shows only when none of the other flags is set.
std::string partition_status_text(const Partition& p) {
    if (p.is_boot_volume && p.is_system_partition) return "Inicialização e Sistema";
    if (p.is_boot_volume) return "Inicialização";
    if (p.is_system_partition && p.active) return "Ativo e Sistema";
    if (p.is_system_partition) return "Sistema";
    if (p.active) return "Ativo";
    if (p.hidden) return "Oculto";
    return "Nenhum";
}

}  // namespace halvorine
