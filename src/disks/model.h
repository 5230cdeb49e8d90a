// The disk model every part of the program works on: physical disks, their
// layout entries (real partitions and free areas) and the id scheme.
// Plain values: copies are deep, nothing here touches the system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace halvorine {

inline constexpr std::uint64_t KiB = 1024;
inline constexpr std::uint64_t MiB = 1024 * KiB;
inline constexpr std::uint64_t GiB = 1024 * MiB;
inline constexpr std::uint64_t TiB = 1024 * GiB;

enum class PartitionKind : std::uint8_t {
    BasicData = 0,
    EfiSystem = 1,
    MicrosoftReserved = 2,
    Recovery = 3,
    Primary = 4,
    Logical = 5,
    OtherKind = 6,
    Unallocated = 7,
};

enum class PartitionStyle : std::uint8_t {
    Gpt = 0,
    Mbr = 1,
    NotInitialized = 2,
};

// The absent drive letter is written as this word wherever letters are
// handled as numbers (partition_letters, scripts).
inline constexpr std::uint32_t no_letter_word = 0xFFFFFFFFu;

struct Partition {
    std::optional<std::uint64_t> used;          // bytes in use; absent = unknown
    std::string file_system;                    // "NTFS", "FAT32", ... empty = unknown
    std::string label;
    std::optional<std::uint32_t> cluster_size;  // bytes per cluster; absent = unknown
    std::uint64_t id = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::optional<char> letter;                 // upper-case 'A'..'Z'
    bool is_boot_volume = false;                // holds the running Windows
    bool is_system_partition = false;           // the running Windows starts from it
    bool active = false;
    bool hidden = false;
    PartitionKind kind = PartitionKind::OtherKind;

    bool operator==(const Partition&) const = default;
};

struct Disk {
    std::string model;
    std::string bus;
    std::vector<Partition> partitions;  // sorted by offset, free areas included
    std::uint64_t size = 0;
    std::uint32_t number = 0;           // N of \\.\PhysicalDriveN; views show N + 1
    std::uint32_t bytes_per_sector = 0;
    bool removable = false;
    PartitionStyle style = PartitionStyle::Gpt;

    bool operator==(const Disk&) const = default;
};

// Id scheme. The four sources occupy different high bits, so they never meet.
inline constexpr std::uint64_t read_partition_id(std::uint32_t disk_number, std::uint64_t table_index) {
    return (std::uint64_t{disk_number} + 1) * (std::uint64_t{1} << 40) + (table_index + 1);
}
inline constexpr std::uint64_t free_area_id(std::uint32_t disk_number, std::uint64_t offset) {
    return (std::uint64_t{1} << 63) | (std::uint64_t{disk_number} << 52) | (offset / 1024);
}
inline constexpr std::uint64_t new_partition_id(std::uint64_t counter) {
    return (std::uint64_t{1} << 62) + 1 + counter;
}

inline bool has_windows_flag(const Partition& p) { return p.is_boot_volume || p.is_system_partition; }
inline bool is_free_area(const Partition& p) { return p.kind == PartitionKind::Unallocated; }

}  // namespace halvorine
