// Small disk builders for the ops tests: a disk in one line, its free areas
// derived the way the program derives them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "disks/free_areas.h"
#include "disks/model.h"
#include "ops/apply.h"
#include "ops/operation.h"

namespace halvorine::test {

struct Entry {
    Partition p;

    Entry(std::uint64_t id, std::uint64_t offset, std::uint64_t size, std::string file_system = "NTFS",
          PartitionKind kind = PartitionKind::BasicData) {
        p.id = id;
        p.offset = offset;
        p.size = size;
        p.file_system = std::move(file_system);
        p.kind = kind;
        p.cluster_size = 4096;
    }
    Entry& letter(char l) { return p.letter = l, *this; }
    Entry& used(std::uint64_t u) { return p.used = u, *this; }
    Entry& label(std::string l) { return p.label = std::move(l), *this; }
    Entry& boot() { return p.is_boot_volume = true, *this; }
    Entry& system() { return p.is_system_partition = p.active = true, *this; }
    Entry& active() { return p.active = true, *this; }
    Entry& kind(PartitionKind k) { return p.kind = k, *this; }
    operator Partition() const { return p; }
};

inline Disk make_disk(std::uint32_t number, std::uint64_t size, PartitionStyle style, std::vector<Partition> entries) {
    Disk disk;
    disk.model = "Disco de teste";
    disk.bus = "SATA";
    disk.partitions = std::move(entries);
    disk.size = size;
    disk.number = number;
    disk.bytes_per_sector = 512;
    disk.style = style;
    add_unallocated_areas(disk);
    return disk;
}

inline const Disk& disk_numbered(const std::vector<Disk>& disks, std::uint32_t number) {
    for (const Disk& d : disks)
        if (d.number == number) return d;
    return disks.front();
}

inline std::optional<Partition> entry_with_id(const std::vector<Disk>& disks, std::uint32_t number, std::uint64_t id) {
    for (const Partition& p : disk_numbered(disks, number).partitions)
        if (p.id == id) return p;
    return std::nullopt;
}

inline std::vector<Partition> real_entries(const Disk& disk) {
    std::vector<Partition> out;
    for (const Partition& p : disk.partitions)
        if (!is_free_area(p)) out.push_back(p);
    return out;
}

inline std::vector<Partition> free_entries(const Disk& disk) {
    std::vector<Partition> out;
    for (const Partition& p : disk.partitions)
        if (is_free_area(p)) out.push_back(p);
    return out;
}

// The lab: one list with the situations the rules tell apart.
//   disk 0, GPT 200 GiB: 10 D: NTFS 100 GiB (10 GiB used), 11 E: exFAT 10 GiB,
//     1 GiB free, 12 F: FAT32 20 GiB, 13 wiped (RAW) 1 GiB, 1 GiB free,
//     14 NTFS 16 MiB without letter, then free to the end.
//   disk 1, MBR 500 GiB: three primaries 20 (NTFS, active) 21 (NTFS) 22 (FAT32), free after.
//   disk 2, MBR 300 GiB: three primaries 30 31 32 and logicals 33 34 (all NTFS).
//   disk 3, not initialised 50 GiB, no entries.
//   disk 4, MBR 100 GiB: four primaries 40 41 42 43.
//   disk 5, GPT 60 GiB holding the running Windows: 50 EFI (system), 51 MSR,
//     52 C: NTFS boot volume of 30 GiB with 10 GiB used, free after.
inline constexpr std::uint64_t lab_free_after_e = 1 * MiB + 110 * GiB;   // 1 GiB gap on disk 0
inline constexpr std::uint64_t lab_free_before_14 = 1 * MiB + 132 * GiB;
inline constexpr std::uint64_t lab_free_tail_0 = 17 * MiB + 133 * GiB;   // disk 0's last free area
inline constexpr std::uint64_t lab_free_tail_1 = 1 * MiB + 120 * GiB;
inline constexpr std::uint64_t lab_free_tail_5 = 133 * MiB + 30 * GiB;   // after C: on disk 5

inline std::vector<Disk> lab_disks() {
    using K = PartitionKind;
    const auto gpt = PartitionStyle::Gpt;
    const auto mbr = PartitionStyle::Mbr;
    std::vector<Disk> disks;
    disks.push_back(make_disk(0, 200 * GiB, gpt,
                              {Entry(10, MiB, 100 * GiB).letter('D').used(10 * GiB).label("Dados"),
                               Entry(11, MiB + 100 * GiB, 10 * GiB, "exFAT").letter('E').used(GiB),
                               Entry(12, MiB + 111 * GiB, 20 * GiB, "FAT32").letter('F').used(2 * GiB),
                               Entry(13, MiB + 131 * GiB, GiB, "RAW").used(0),
                               Entry(14, MiB + 133 * GiB, 16 * MiB).used(MiB)}));
    disks.push_back(make_disk(1, 500 * GiB, mbr,
                              {Entry(20, MiB, 50 * GiB, "NTFS", K::Primary).active().used(GiB),
                               Entry(21, MiB + 50 * GiB, 50 * GiB, "NTFS", K::Primary).used(GiB),
                               Entry(22, MiB + 100 * GiB, 20 * GiB, "FAT32", K::Primary).used(GiB)}));
    disks.push_back(make_disk(2, 300 * GiB, mbr,
                              {Entry(30, MiB, 10 * GiB, "NTFS", K::Primary).used(GiB),
                               Entry(31, MiB + 10 * GiB, 10 * GiB, "NTFS", K::Primary).used(GiB),
                               Entry(32, MiB + 20 * GiB, 10 * GiB, "NTFS", K::Primary).used(GiB),
                               Entry(33, 2 * MiB + 30 * GiB, 10 * GiB, "NTFS", K::Logical).used(GiB),
                               Entry(34, 3 * MiB + 40 * GiB, 10 * GiB, "NTFS", K::Logical).used(GiB)}));
    disks.push_back(make_disk(3, 50 * GiB, PartitionStyle::NotInitialized, {}));
    disks.push_back(make_disk(4, 100 * GiB, mbr,
                              {Entry(40, MiB, 10 * GiB, "NTFS", K::Primary), Entry(41, MiB + 10 * GiB, 10 * GiB, "NTFS", K::Primary),
                               Entry(42, MiB + 20 * GiB, 10 * GiB, "NTFS", K::Primary),
                               Entry(43, MiB + 30 * GiB, 10 * GiB, "NTFS", K::Primary)}));
    disks.push_back(make_disk(5, 60 * GiB, gpt,
                              {Entry(50, MiB, 100 * MiB, "FAT32", K::EfiSystem).system().used(30 * MiB),
                               Entry(51, 101 * MiB, 32 * MiB, "", K::MicrosoftReserved).used(32 * MiB),
                               Entry(52, 133 * MiB, 30 * GiB).letter('C').boot().used(10 * GiB)}));
    return disks;
}

// One row of a rule table: the operation, the disks it meets, and the
// sentence it must be refused with (none: accepted). A refused row must also
// leave the list exactly as it was.
struct RuleCase {
    const char* name;
    Operation operation;
    std::vector<Disk> (*fixture)();
    std::optional<std::string> refusal;
};

inline void run_cases(const std::vector<RuleCase>& cases) {
    for (const RuleCase& c : cases) {
        std::vector<Disk> disks = c.fixture();
        const std::vector<Disk> before = disks;
        EXPECT_EQ(apply_operation(c.operation, disks), c.refusal) << c.name;
        if (c.refusal) {
            EXPECT_EQ(disks, before) << c.name << ": a refusal changed the list";
        }
    }
}

}  // namespace halvorine::test
