/*
 * Pins the sample disks to exact records: two GPT disks, their partitions and the unallocated area
 * that follows them. Rows of literals are expanded into full Partition records, then compared
 * entry by entry and disk by disk. The free areas are also derived a second time, and texts built
 * from the samples are checked.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "disks/free_areas.h"
#include "disks/names.h"

namespace halvorine {
namespace {

// Holds the values that differ between entries; expected_entry fills in the rest.
struct Row {
    std::uint64_t id;
    PartitionKind kind;
    std::uint64_t offset;
    std::uint64_t size;
    std::uint64_t used;
    const char* file_system;
    const char* label;
    std::optional<char> letter;
    bool boot;
    bool system;
};

// Every entry except free space gets 4096-byte clusters, even one without a file system. Active
// follows the system flag, so among these rows only the EFI partition is active.
Partition expected_entry(const Row& r) {
    Partition p;
    p.used = r.used;
    p.file_system = r.file_system;
    p.label = r.label;
    if (r.kind != PartitionKind::Unallocated) p.cluster_size = 4096;
    p.id = r.id;
    p.offset = r.offset;
    p.size = r.size;
    p.letter = r.letter;
    p.is_boot_volume = r.boot;
    p.is_system_partition = r.system;
    p.active = r.system;
    p.hidden = false;
    p.kind = r.kind;
    return p;
}

// Ids of free areas are built from these bits plus the offset in KiB. On disk 0, 42'966'450'176 /
// 1024 = 41'959'424 is added to bit 63; on disk 1, bit 52 is added as well.
constexpr std::uint64_t bit63 = std::uint64_t{1} << 63;
constexpr std::uint64_t bit52 = std::uint64_t{1} << 52;

TEST(DemoDisks, ExactlyThePartsTwoDisks) {
    using K = PartitionKind;
    Disk sas;
    sas.model = "Disco de exemplo SAS";
    sas.bus = "SAS";
    sas.size = 64'424'509'440;
    sas.number = 0;
    sas.bytes_per_sector = 512;
    sas.removable = false;
    sas.style = PartitionStyle::Gpt;
    // Each entry starts where the one before ends: 17'408 + 16'759'808 = 16'777'216. The free area
    // ends 1 MiB before the end of the disk.
    for (const Row& r : {
             Row{1, K::MicrosoftReserved, 17'408, 16'759'808, 16'759'808, "", "", std::nullopt, false, false},
             Row{2, K::BasicData, 16'777'216, 42'949'672'960, 22'548'578'304, "NTFS", "Dados", 'K', false, false},
             Row{bit63 + 41'959'424, K::Unallocated, 42'966'450'176, 21'457'010'688, 0, "", "", std::nullopt, false,
                 false},
         }) {
        sas.partitions.push_back(expected_entry(r));
    }

    Disk nvme;
    nvme.model = "Disco de exemplo NVMe";
    nvme.bus = "NVMe";
    nvme.size = 214'748'364'800;
    nvme.number = 1;
    nvme.bytes_per_sector = 512;
    nvme.removable = false;
    nvme.style = PartitionStyle::Gpt;
    for (const Row& r : {
             Row{3, K::EfiSystem, 1'048'576, 104'857'600, 32'505'856, "FAT32", "", std::nullopt, false, true},
             Row{4, K::MicrosoftReserved, 105'906'176, 16'777'216, 16'777'216, "", "", std::nullopt, false, false},
             Row{5, K::BasicData, 122'683'392, 213'674'622'976, 148'176'371'712, "NTFS", "", 'C', true, false},
             Row{6, K::Recovery, 213'797'306'368, 591'396'864, 490'733'568, "NTFS", "", std::nullopt, false, false},
             Row{bit63 + bit52 + 209'363'968, K::Unallocated, 214'388'703'232, 358'612'992, 0, "", "", std::nullopt,
                 false, false},
         }) {
        nvme.partitions.push_back(expected_entry(r));
    }

    const std::vector<Disk> disks = demo_disks();
    ASSERT_EQ(disks.size(), 2u);
    for (std::size_t d = 0; d < 2; ++d) {
        const Disk& want = d == 0 ? sas : nvme;
        // Stops the test on a different count, so the index below stays in range for both lists.
        ASSERT_EQ(disks[d].partitions.size(), want.partitions.size()) << d;
        for (std::size_t i = 0; i < want.partitions.size(); ++i) {
            EXPECT_EQ(disks[d].partitions[i], want.partitions[i]) << "disk " << d << " entry " << i;
        }
        // The entries are already compared, so this adds the fields of the disk itself, such as
        // model and bus.
        EXPECT_EQ(disks[d], want) << d;
    }
    // The free areas are exactly what add_unallocated_areas derives.
    std::vector<Disk> again = disks;
    // The copies already contain their free areas, so the call must end with the same entries and
    // not a second set.
    for (Disk& disk : again) add_unallocated_areas(disk);
    EXPECT_EQ(again, disks);
}

TEST(DemoDisks, TextsOfTheSamples) {
    const std::vector<Disk> disks = demo_disks();
    EXPECT_EQ(disk_description(disks[0]), "Disco de exemplo SAS, GPT, 60.00 GB");
    EXPECT_EQ(disk_description(disks[1]), "Disco de exemplo NVMe, GPT, 200.00 GB");
    // Units are powers of 1024: 16'759'808 / 1'048'576 is about 15.983.
    EXPECT_EQ(format_size(disks[0].partitions[0].size), "15.98 MB");
    EXPECT_EQ(partition_short_name(disks[0].partitions[1]), "K:Dados");
    EXPECT_EQ(partition_short_name(disks[1].partitions[2]), "C:");
    EXPECT_FALSE(disk_holds_windows(disks[0]));
    EXPECT_TRUE(disk_holds_windows(disks[1]));
    // D to Z is 23 letters, and K is in use; C lies outside the range.
    EXPECT_EQ(free_drive_letters(disks, 'D', 'Z').size(), 22u);
}

TEST(DemoDisks, FreshRecordsOnEveryCall) { EXPECT_EQ(demo_disks(), demo_disks()); }

}  // namespace
}  // namespace halvorine
