// The two sample disks. Only the real entries are written here; the free
// areas (and their ids) come from add_unallocated_areas like on a read disk.
#include <optional>

#include "disks/free_areas.h"

namespace halvorine {
namespace {

// One row of the tables below. The rows are filled by position, so a change in the order of these
// fields must be made in every row too. An empty file system means unknown, as in Partition.
struct SampleEntry {
    std::uint64_t id;
    PartitionKind kind;
    std::uint64_t offset;
    std::uint64_t size;
    std::uint64_t used;
    const char* file_system;
    const char* label;
    std::optional<char> letter;
    bool is_boot_volume;
    bool is_system_partition;
};

// Every sample gets 4096-byte clusters, and the active flag simply follows the system flag. Hidden
// keeps its default of false.
Partition sample_partition(const SampleEntry& e) {
    Partition p;
    p.used = e.used;
    p.file_system = e.file_system;
    p.label = e.label;
    p.cluster_size = 4096;
    p.id = e.id;
    p.offset = e.offset;
    p.size = e.size;
    p.letter = e.letter;
    p.is_boot_volume = e.is_boot_volume;
    p.is_system_partition = e.is_system_partition;
    p.active = e.is_system_partition;
    p.kind = e.kind;
    return p;
}

Disk sample_disk(const char* model, const char* bus, std::uint64_t size, std::uint32_t number,
                 std::initializer_list<SampleEntry> entries) {
    Disk disk;
    disk.model = model;
    disk.bus = bus;
    for (const SampleEntry& e : entries) disk.partitions.push_back(sample_partition(e));
    disk.size = size;
    disk.number = number;
    disk.bytes_per_sector = 512;
    disk.removable = false;
    disk.style = PartitionStyle::Gpt;
    // Comes after the partitions, size and number are set: the gaps are measured against the first
    // two, and the number goes into the ids of the free areas.
    add_unallocated_areas(disk);
    return disk;
}

}  // namespace

// The ids 1 to 6 are unique across both disks and lie far below those made by the id functions in
// the model, which start above 2^40. The first disk ends with a free area of 20 GiB less 17 MiB.
// On the second, the last partition ends at 199 GiB + 681 MiB and the usable range at 199 GiB +
// 1023 MiB, which leaves 342 MiB free.
std::vector<Disk> demo_disks() {
    using K = PartitionKind;
    return {
        sample_disk("Disco de exemplo SAS", "SAS", 60 * GiB, 0,
                    {
                        {1, K::MicrosoftReserved, 17 * KiB, 16 * MiB - 17 * KiB, 16 * MiB - 17 * KiB, "", "",
                         std::nullopt, false, false},
                        {2, K::BasicData, 16 * MiB, 40 * GiB, 21 * GiB, "NTFS", "Dados", 'K', false, false},
                    }),
        sample_disk("Disco de exemplo NVMe", "NVMe", 200 * GiB, 1,
                    {
                        {3, K::EfiSystem, 1 * MiB, 100 * MiB, 31 * MiB, "FAT32", "", std::nullopt, false, true},
                        {4, K::MicrosoftReserved, 101 * MiB, 16 * MiB, 16 * MiB, "", "", std::nullopt, false, false},
                        {5, K::BasicData, 117 * MiB, 199 * GiB, 138 * GiB, "NTFS", "", 'C', true, false},
                        {6, K::Recovery, 199 * GiB + 117 * MiB, 564 * MiB, 468 * MiB, "NTFS", "", std::nullopt, false,
                         false},
                    }),
    };
}

}  // namespace halvorine
