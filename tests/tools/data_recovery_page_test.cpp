// The data-recovery tab's cards.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/state_fixture.h"
#include "disks/free_areas.h"
#include "tools/data_recovery_model.h"

namespace halvorine {
namespace {

using test::ntfs;

// Builds partitions and a demo disk in memory and compares the recovery tab's card and heading
// texts exactly. Five partitions give four cards in partition order: the reserved one is dropped,
// and the gaps between partitions produce nothing.
TEST(DataRecoveryPage, CardsLeaveOutFreeAreasAndReservedPartitions) {
    Partition efi = ntfs(1, MiB, 100 * MiB, std::nullopt);
    efi.file_system = "FAT32";
    efi.used.reset();  // no mounted volume
    efi.kind = PartitionKind::EfiSystem;
    Partition reserved = ntfs(2, 101 * MiB, 16 * MiB, std::nullopt);
    reserved.file_system.clear();
    reserved.kind = PartitionKind::MicrosoftReserved;
    // Like the partition after it, this one has no file system name, but its used value is cleared
    // and its kind is OtherKind; that gives "Não lido" where the other gives "Outros".
    Partition unread = ntfs(3, 117 * MiB, 16 * MiB, std::nullopt);
    unread.file_system.clear();
    unread.used.reset();
    unread.kind = PartitionKind::OtherKind;
    Partition other = ntfs(4, 133 * MiB, 16 * MiB, std::nullopt);
    other.file_system.clear();
    Partition data = ntfs(5, GiB, 40 * GiB, 'K');
    data.label = "Dados";
    const Disk disk = test::gpt_disk(0, 100 * GiB, {efi, reserved, unread, other, data});

    // A partition without a letter shows "*:" in its place.
    const std::vector<RecoveryCard> want = {
        {"*:", "FAT32 • 100 MB"},
        {"*:", "Não lido • 16 MB"},
        {"*:", "Outros • 16 MB"},
        {"K:Dados", "NTFS • 40.0 GB"},
    };
    EXPECT_EQ(recovery_cards(disk.partitions), want);
    EXPECT_TRUE(recovery_cards({}).empty());
}

TEST(DataRecoveryPage, DiskHeading) {
    const std::vector<Disk> disks = demo_disks();
    EXPECT_EQ(recovery_disk_heading(disks[0]), "Disco 1 (Disco de exemplo SAS, GPT, 60.00 GB)");
}

}  // namespace
}  // namespace halvorine
