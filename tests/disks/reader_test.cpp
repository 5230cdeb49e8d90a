// The disk reader against fake machines: every reply is built byte by byte by
// the fixture in fake_system.h, so each test states its layout in a few lines.
#include "disks/reader.h"

#include <gtest/gtest.h>

#include "disks/names.h"
#include "disks/replies.h"
#include "fake_system.h"

namespace halvorine {
namespace {

using fake::Entry;
using fake::FakeDisk;
using fake::FakeMachine;
using fake::FakeVolume;
using fake::volume_at;

// Fixture for the reader tests. A test fills in machine, runs one of the helpers below and
// compares the result, or looks at the calls the machine recorded. The records pile up over
// repeated reads within a test.
class Reader : public ::testing::Test {
protected:
    FakeMachine machine;

    std::vector<Disk> read() { return read_disks(machine.system()); }
    // Runs the volume pass first and hands its result to the disk read, so the recorded calls
    // begin with the volume queries, not with the disk's own.
    std::optional<Disk> read_one(std::uint32_t number) {
        const DiskSystem system = machine.system();
        return read_disk(system, read_volumes(system), number);
    }
    std::vector<VolumeInfo> volumes() { return read_volumes(machine.system()); }

    // Whatever the test did, every handle opened was closed exactly once.
    void TearDown() override {
        // A leaked handle leaves open_now above 0; a second close of the same handle raises
        // bad_closes. Where a test replaces machine in a loop, this sees just the last one.
        EXPECT_EQ(machine.open_now(), 0u);
        EXPECT_EQ(machine.bad_closes, 0u);
    }
};

// A partition as read when no volume matches it: letter, label, file system, used and cluster size
// stay at their defaults.
Partition entry(std::uint64_t id, PartitionKind kind, std::uint64_t offset, std::uint64_t size) {
    Partition p;
    p.id = id;
    p.kind = kind;
    p.offset = offset;
    p.size = size;
    return p;
}

// Adds what a matching volume contributes. The default cluster size is that of an unchanged
// FakeVolume: 8 sectors of 512 bytes, 4096.
Partition mounted(Partition p, std::optional<char> letter, std::string label, std::string file_system,
                  std::optional<std::uint64_t> used, std::optional<std::uint32_t> cluster_size = 4096) {
    p.letter = letter;
    p.label = std::move(label);
    p.file_system = std::move(file_system);
    p.used = used;
    p.cluster_size = cluster_size;
    return p;
}

// The expected form of an unallocated area. Its used count is 0, not absent, and its id comes from
// the disk number and offset, so a wrong offset fails on both fields.
Partition free_space(std::uint32_t disk, std::uint64_t offset, std::uint64_t size) {
    Partition p = entry(free_area_id(disk, offset), PartitionKind::Unallocated, offset, size);
    p.used = 0;
    return p;
}

std::uint64_t id_of(std::uint32_t disk, std::uint64_t index) { return read_partition_id(disk, index); }

// Used space is not stated directly: the reader gets it as total minus free, so 100 MiB and 69 MiB
// free give 31 MiB used.
FakeVolume with_space(FakeVolume v, std::uint64_t total, std::uint64_t free) {
    v.space = platform::DiskFreeSpace{total, free};
    return v;
}

// Needs a volume whose information is present, because it writes through the optional without
// testing it.
FakeVolume with_file_system(FakeVolume v, std::string file_system) {
    v.information->file_system = std::move(file_system);
    return v;
}

// Compares entry by entry before the whole disk, so that a failure names the disk and entry. The
// last check covers the disk's own fields, such as model and size. A fatal failure in here ends
// this helper but not the calling test.
void expect_same_disks(const std::vector<Disk>& got, const std::vector<Disk>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t d = 0; d < want.size(); ++d) {
        ASSERT_EQ(got[d].partitions.size(), want[d].partitions.size()) << "disk " << d;
        for (std::size_t i = 0; i < want[d].partitions.size(); ++i) {
            EXPECT_EQ(got[d].partitions[i], want[d].partitions[i]) << "disk " << d << " entry " << i;
        }
        EXPECT_EQ(got[d], want[d]) << "disk " << d;
    }
}

// ------------------------------------------------------------ whole machines

TEST_F(Reader, WholeGptMachine) {
    using K = PartitionKind;
    // Disk 0: the Windows disk. Disk 1 cannot be opened. Disk 2: an NVMe data disk.
    machine.disks[0] = FakeDisk{};
    // The four entries touch each other from 1 MiB to 50 GiB + 617 MiB, so the only free area to
    // expect is the one after them.
    machine.disks[0].layout = fake::gpt_layout({
        {.offset = MiB, .size = 100 * MiB, .gpt_type = fake::efi_type},
        {.offset = 101 * MiB, .size = 16 * MiB, .gpt_type = fake::reserved_type},
        {.offset = 117 * MiB, .size = 50 * GiB, .gpt_type = fake::data_type},
        {.offset = 117 * MiB + 50 * GiB, .size = 500 * MiB, .gpt_type = fake::recovery_type},
    });
    machine.disks[2] = FakeDisk{};
    machine.disks[2].geometry = fake::geometry_reply(4096, 32 * GiB);
    machine.disks[2].storage = fake::storage_reply({"NVMe", "Samsung SSD 980", 17, false});
    // The first two entries touch; the second ends at 15 GiB + 1 MiB and the third starts at 20
    // GiB, which leaves a gap of 5 GiB - 1 MiB. The type of the third is none of the special ones
    // and reads as OtherKind.
    machine.disks[2].layout = fake::gpt_layout({
        {.offset = MiB, .size = 10 * GiB, .gpt_type = fake::data_type},
        {.offset = 10 * GiB + MiB, .size = 5 * GiB, .gpt_type = fake::data_type},
        {.offset = 20 * GiB, .size = GiB, .gpt_type = fake::linux_type},
    });

    // Mounted in a folder and at no drive root: the partition gets the volume's data but no
    // letter.
    FakeVolume folder_mount = volume_at(2, 10 * GiB + MiB);
    folder_mount.paths = std::vector<std::string>{"C:\\Montagens\\Fotos\\"};
    // Sits exactly at the third partition of disk 2. As the volume cannot be opened its place is
    // never learned, so that partition must come out without the letter Z or any other volume
    // field.
    FakeVolume unopenable = volume_at(2, 20 * GiB, 'Z');
    unopenable.opens = false;
    machine.volumes = {
        with_space(with_file_system(volume_at(0, MiB), "FAT32"), 100 * MiB, 69 * MiB),
        with_space(volume_at(0, 117 * MiB, 'C'), 50 * GiB, 12 * GiB),
        with_space(volume_at(0, 117 * MiB + 50 * GiB, std::nullopt, "Recuperação"), 500 * MiB, 80 * MiB),
        with_space(volume_at(2, MiB, 'E', "Dados"), 10 * GiB, 20 * GiB),  // more free than total: used 0
        with_space(folder_mount, 5 * GiB, GiB),
        unopenable,
        volume_at(1, MiB, 'F'),  // on the disk that cannot be read
    };

    Disk windows;
    // The model is put together from vendor, product and bus name.
    windows.model = "ACME Disk 1000 SATA";
    windows.bus = "SATA";
    windows.size = 100 * GiB;
    windows.number = 0;
    windows.bytes_per_sector = 512;
    windows.style = PartitionStyle::Gpt;
    Partition efi = mounted(entry(id_of(0, 0), K::EfiSystem, MiB, 100 * MiB), std::nullopt, "", "FAT32", 31 * MiB);
    // Both flags follow from this disk holding the boot volume. With no system drive set that is
    // C:, on the third entry.
    efi.is_system_partition = true;
    efi.active = true;
    Partition msr = entry(id_of(0, 1), K::MicrosoftReserved, 101 * MiB, 16 * MiB);
    // No volume matches the reserved partition, yet it counts as wholly used.
    msr.used = 16 * MiB;
    Partition boot = mounted(entry(id_of(0, 2), K::BasicData, 117 * MiB, 50 * GiB), 'C', "", "NTFS", 38 * GiB);
    boot.is_boot_volume = true;
    // The free area ends 1 MiB before the end of the disk: 100 GiB - 1 MiB - (50 GiB + 617 MiB) =
    // 50 GiB - 618 MiB.
    windows.partitions = {
        efi,
        msr,
        boot,
        mounted(entry(id_of(0, 3), K::Recovery, 117 * MiB + 50 * GiB, 500 * MiB), std::nullopt, "Recuperação", "NTFS",
                420 * MiB),
        free_space(0, 617 * MiB + 50 * GiB, 50 * GiB - 618 * MiB),
    };

    Disk data;
    // The vendor text equals the bus name here, and the name appears once, at the end.
    data.model = "Samsung SSD 980 NVMe";
    data.bus = "NVMe";
    data.size = 32 * GiB;
    data.number = 2;
    data.bytes_per_sector = 4096;
    data.style = PartitionStyle::Gpt;
    // Entries and free areas are sorted together by offset, so list positions and layout indices
    // drift apart: the third layout entry keeps index 2 in its id but is fourth here. The last
    // area is 32 GiB - 1 MiB - 21 GiB = 11 GiB - 1 MiB.
    data.partitions = {
        mounted(entry(id_of(2, 0), K::BasicData, MiB, 10 * GiB), 'E', "Dados", "NTFS", 0),
        mounted(entry(id_of(2, 1), K::BasicData, 10 * GiB + MiB, 5 * GiB), std::nullopt, "", "NTFS", 4 * GiB),
        free_space(2, 15 * GiB + MiB, 5 * GiB - MiB),
        entry(id_of(2, 2), K::OtherKind, 20 * GiB, GiB),
        free_space(2, 21 * GiB, 11 * GiB - MiB),
    };

    const std::vector<Disk> disks = read();
    expect_same_disks(disks, {windows, data});
    // The name follows the disk number, 2, and not the position in the list, which is 1.
    EXPECT_EQ(disk_name(disks[1]), "Disco 3");

    // 64 disk numbers tried in order, after the volume pass.
    std::vector<std::string> disk_paths;
    // The record mixes volume and disk paths, so the disks are picked out by prefix. Numbers with
    // no device behind them are recorded too, which is how 64 paths come from two or three disks.
    for (const std::string& path : machine.opened) {
        if (path.rfind("\\\\.\\PhysicalDrive", 0) == 0) disk_paths.push_back(path);
    }
    ASSERT_EQ(disk_paths.size(), 64u);
    for (std::size_t n = 0; n < 64; ++n) EXPECT_EQ(disk_paths[n], "\\\\.\\PhysicalDrive" + std::to_string(n));
}

TEST_F(Reader, WholeMbrMachine) {
    using K = PartitionKind;
    // Makes D: the boot volume although another partition has the letter C, and in lower case, so
    // the comparison must ignore case.
    machine.system_drive = "d:";
    // Disk 0: the Windows disk, with an extended partition in entry 2.
    machine.disks[0] = FakeDisk{};
    machine.disks[0].geometry = fake::geometry_reply(512, 500 * GiB);
    machine.disks[0].storage = fake::storage_reply({"", "ST500DM002", 3, false});
    // Types 0x05 and 0x0F are extended containers and 0x00 is an empty slot; none of them becomes
    // a partition. The first four slots are primary, later ones logical. That leaves indices 0, 1,
    // 4 and 6, and the ids keep these numbers.
    machine.disks[0].layout = fake::mbr_layout({
        {.offset = MiB, .size = 500 * MiB, .mbr_type = 0x07, .boot = true},
        {.offset = 501 * MiB, .size = 100 * GiB, .mbr_type = 0x07},
        {.offset = 501 * MiB + 100 * GiB, .size = 200 * GiB, .mbr_type = 0x0F},
        {.offset = 0, .size = 0, .mbr_type = 0x00},
        {.offset = 502 * MiB + 100 * GiB, .size = 150 * GiB, .mbr_type = 0x07},
        {.offset = 503 * MiB + 250 * GiB, .size = 100 * MiB, .mbr_type = 0x05},
        {.offset = 504 * MiB + 250 * GiB, .size = 49 * GiB, .mbr_type = 0x0B},
    });
    // Disk 1: its geometry cannot be read. Disk 3: a removable USB stick.
    machine.disks[1] = FakeDisk{};
    machine.disks[1].geometry = std::nullopt;
    machine.disks[3] = FakeDisk{};
    machine.disks[3].geometry = fake::geometry_reply(512, 16 * GiB);
    machine.disks[3].storage = fake::storage_reply({"SanDisk", "Cruzer USB", 7, true});
    // The partition runs from 1 MiB to the very end of the 16 GiB disk, so no free area is
    // expected.
    machine.disks[3].layout =
        fake::mbr_layout({{.offset = MiB, .size = 16 * GiB - MiB, .mbr_type = 0x0C, .boot = true}});

    machine.volumes = {
        volume_at(0, MiB, std::nullopt, "Reservado pelo Sistema"),
        volume_at(0, 501 * MiB, 'C', "Sistema antigo"),
        volume_at(0, 502 * MiB + 100 * GiB, 'D', "Windows"),
        with_file_system(volume_at(0, 504 * MiB + 250 * GiB, 'G', "Jogos"), "FAT32"),
        with_file_system(with_space(volume_at(3, MiB, 'F', "PENDRIVE"), 16 * GiB - MiB, 15 * GiB), "exFAT"),
    };
    // Index 4 is the exFAT volume, last in the list above, so this line depends on that order. 64
    // sectors of 512 bytes give the 32768 expected below.
    machine.volumes[4].clusters = platform::ClusterGeometry{64, 512};

    Disk windows;
    windows.model = "ST500DM002 ATA";
    windows.bus = "ATA";
    windows.size = 500 * GiB;
    windows.number = 0;
    windows.bytes_per_sector = 512;
    windows.style = PartitionStyle::Mbr;
    // The volume reports 10 GiB - 4 GiB = 6 GiB used, more than the partition holds, so the count
    // is capped at 500 MiB.
    Partition reserved = mounted(entry(id_of(0, 0), K::Primary, MiB, 500 * MiB), std::nullopt,
                                 "Reservado pelo Sistema", "NTFS", 500 * MiB);
    // Active comes from the entry's own boot flag. It is a system partition as well because this
    // disk holds the boot volume, although that is a different partition.
    reserved.active = true;
    reserved.is_system_partition = true;
    Partition boot =
        mounted(entry(id_of(0, 4), K::Logical, 502 * MiB + 100 * GiB, 150 * GiB), 'D', "Windows", "NTFS", 6 * GiB);
    boot.is_boot_volume = true;
    // The gaps before the two logical partitions are 1 and 2 MiB, under the 8 MiB an area needs,
    // so they are not listed. The tail is 500 GiB - 1 MiB - (299 GiB + 504 MiB) = 201 GiB - 505
    // MiB.
    windows.partitions = {
        reserved,
        mounted(entry(id_of(0, 1), K::Primary, 501 * MiB, 100 * GiB), 'C', "Sistema antigo", "NTFS", 6 * GiB),
        boot,
        mounted(entry(id_of(0, 6), K::Logical, 504 * MiB + 250 * GiB, 49 * GiB), 'G', "Jogos", "FAT32", 6 * GiB),
        free_space(0, 504 * MiB + 299 * GiB, 201 * GiB - 505 * MiB),
    };

    Disk stick;
    // The product text already ends in the bus name, which must not be added a second time.
    stick.model = "SanDisk Cruzer USB";
    stick.bus = "USB";
    stick.size = 16 * GiB;
    stick.number = 3;
    stick.bytes_per_sector = 512;
    stick.removable = true;
    stick.style = PartitionStyle::Mbr;
    Partition stick_part = mounted(entry(id_of(3, 0), K::Primary, MiB, 16 * GiB - MiB), 'F', "PENDRIVE", "exFAT",
                                   GiB - MiB, 32768);
    stick_part.active = true;  // its own boot flag; not the Windows disk
    stick.partitions = {stick_part};

    const std::vector<Disk> disks = read();
    expect_same_disks(disks, {windows, stick});
    // Checked again because a fatal failure inside the helper would not stop this test before the
    // indexing below.
    ASSERT_EQ(disks.size(), 2u);
    EXPECT_EQ(disk_name(disks[0]), "Disco 1");
    EXPECT_EQ(disk_name(disks[1]), "Disco 4");
}

// ------------------------------------------------------------ one disk

TEST_F(Reader, QueriesWithThePartsSizes) {
    machine.disks[5] = FakeDisk{};
    machine.volumes = {volume_at(5, MiB, 'C')};
    ASSERT_TRUE(read_one(5));
    // One volume and one disk make four queries in a fixed order: extents in the volume pass, then
    // geometry, storage and layout of the disk. A change in order or in any buffer size shows up
    // here.
    ASSERT_EQ(machine.ioctls.size(), 4u);
    EXPECT_EQ(machine.ioctls[0].code, platform::ioctl_volume_get_volume_disk_extents);
    // 200 bytes hold the 8-byte header and 8 extents of 24 bytes.
    EXPECT_EQ(machine.ioctls[0].output_size, 200u);
    // The volume is opened without its trailing backslash. The fixture names it after its disk and
    // offset, 5 and 1 MiB.
    EXPECT_EQ(machine.ioctls[0].device, "\\\\?\\Volume{5-1048576}");
    EXPECT_EQ(machine.ioctls[1].code, platform::ioctl_disk_get_drive_geometry_ex);
    EXPECT_EQ(machine.ioctls[1].output_size, 256u);
    EXPECT_EQ(machine.ioctls[1].device, "\\\\.\\PhysicalDrive5");
    EXPECT_EQ(machine.ioctls[2].code, platform::ioctl_storage_query_property);
    EXPECT_EQ(machine.ioctls[2].output_size, 1024u);
    // A property query of all zeros asks for the standard device descriptor.
    EXPECT_EQ(machine.ioctls[2].input, fake::ByteList(12, 0));
    EXPECT_EQ(machine.ioctls[3].code, platform::ioctl_disk_get_drive_layout_ex);
    // 48 bytes of header and 128 entries of 144 bytes: 48 + 18,432 = 18,480.
    EXPECT_EQ(machine.ioctls[3].output_size, 18'480u);
}

TEST_F(Reader, DiskThatCannotBeOpenedOrQueriedIsLeftOut) {
    EXPECT_FALSE(read_one(0));  // no such device
    machine.disks[1] = FakeDisk{};
    machine.disks[1].geometry = std::nullopt;
    EXPECT_FALSE(read_one(1));
    machine.disks[2] = FakeDisk{};
    // Here the geometry succeeds and the layout fails, so a disk is given up after part of it was
    // read. Its handle must still be closed, as counted below.
    machine.disks[2].layout = std::nullopt;
    EXPECT_FALSE(read_one(2));
    EXPECT_EQ(machine.closes, 2u);  // both opened devices closed
}

TEST_F(Reader, NumbersKeepTheirHoles) {
    for (std::uint32_t n : {0u, 1u, 3u}) machine.disks[n] = FakeDisk{};
    const std::vector<Disk> disks = read();
    ASSERT_EQ(disks.size(), 3u);
    EXPECT_EQ(disk_name(disks[0]), "Disco 1");
    EXPECT_EQ(disk_name(disks[1]), "Disco 2");
    EXPECT_EQ(disk_name(disks[2]), "Disco 4");
}

TEST_F(Reader, RangeReadsOnlyItsNumbers) {
    for (std::uint32_t n = 0; n < 64; ++n) machine.disks[n] = FakeDisk{};
    const DiskSystem system = machine.system();
    // The end is not included: 10 to 13 reads 10, 11 and 12. No volumes are passed in, so the
    // paths counted below are the disks' alone.
    const std::vector<Disk> disks = read_disks_in_range(system, {}, 10, 13);
    ASSERT_EQ(disks.size(), 3u);
    EXPECT_EQ(disks[0].number, 10u);
    EXPECT_EQ(disks[2].number, 12u);
    EXPECT_EQ(machine.opened.size(), 3u);
    EXPECT_TRUE(read_disks_in_range(system, {}, 5, 5).empty());
    EXPECT_EQ(read().size(), 64u);
}

TEST_F(Reader, ShortGeometryReplies) {
    struct Case {
        std::size_t length;
        std::uint32_t bytes_per_sector;
        std::uint64_t size;
    };
    // Each length is the last that holds a field or one byte less. The sector size ends at byte 24
    // and the disk size at byte 32, so 31 bytes lose the size but keep the sector size. A field
    // cut short reads as 0 and the disk stays in the list.
    const Case cases[] = {{32, 512, 64 * GiB}, {31, 512, 0}, {24, 512, 0}, {23, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        machine.disks[0] = FakeDisk{};
        machine.disks[0].geometry = fake::first_bytes(fake::geometry_reply(512, 64 * GiB), c.length);
        machine.disks[0].layout = fake::gpt_layout({{.offset = MiB, .size = GiB}});
        const std::optional<Disk> disk = read_one(0);
        ASSERT_TRUE(disk) << c.length;
        EXPECT_EQ(disk->bytes_per_sector, c.bytes_per_sector) << c.length;
        EXPECT_EQ(disk->size, c.size) << c.length;
        // A disk of size 0 still lists its partitions, and no free area.
        EXPECT_EQ(disk->partitions.size(), c.size ? 2u : 1u) << c.length;
    }
}

TEST_F(Reader, FailedStorageQuery) {
    machine.disks[0] = FakeDisk{};
    // Unlike geometry and layout, this query may fail without losing the disk: the model falls
    // back to a general word and the bus name is empty.
    machine.disks[0].storage = std::nullopt;
    const std::optional<Disk> disk = read_one(0);
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->model, "Disco");
    EXPECT_EQ(disk->bus, "");
    EXPECT_FALSE(disk->removable);
}

TEST_F(Reader, ShortStorageReplies) {
    machine.disks[0] = FakeDisk{};
    // The bus type occupies bytes 28 to 31, so 31 bytes cut it and the bus reads as "Outro". The
    // removable flag at byte 10 is still there. A failed query, by contrast, leaves the bus name
    // empty.
    machine.disks[0].storage = fake::first_bytes(fake::storage_reply({"ACME", "Disk", 7, true}), 31);
    std::optional<Disk> disk = read_one(0);
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->model, "Disco");  // the texts lie past byte 40
    EXPECT_EQ(disk->bus, "Outro");
    EXPECT_TRUE(disk->removable);
    // 10 bytes end just before the removable flag, which then reads as false although the
    // descriptor says true.
    machine.disks[0].storage = fake::first_bytes(fake::storage_reply({"ACME", "Disk", 7, true}), 10);
    disk = read_one(0);
    ASSERT_TRUE(disk);
    EXPECT_FALSE(disk->removable);
}

TEST_F(Reader, ShortLayoutReplies) {
    const fake::ByteList layout = fake::mbr_layout({{.offset = MiB, .size = GiB}, {.offset = 2 * GiB, .size = GiB}});
    struct Case {
        std::size_t length;
        PartitionStyle style;
        std::size_t real_entries;
    };
    // An entry counts only when all its 144 bytes arrived: the two end at 48 + 144 = 192 and 48 +
    // 288 = 336, and one byte less loses the entry. The count in the header still says 2, so it
    // cannot be relied on alone. With 3 bytes even the style is missing and reads as 0, which is
    // MBR.
    const Case cases[] = {
        {336, PartitionStyle::Mbr, 2}, {335, PartitionStyle::Mbr, 1}, {192, PartitionStyle::Mbr, 1},
        {191, PartitionStyle::Mbr, 0}, {8, PartitionStyle::Mbr, 0},   {3, PartitionStyle::Mbr, 0},
    };
    for (const Case& c : cases) {
        machine.disks[0] = FakeDisk{};
        machine.disks[0].layout = fake::first_bytes(layout, c.length);
        const std::optional<Disk> disk = read_one(0);
        ASSERT_TRUE(disk) << c.length;
        EXPECT_EQ(disk->style, c.style);
        std::size_t real = 0;
        for (const Partition& p : disk->partitions) real += p.kind != PartitionKind::Unallocated;
        EXPECT_EQ(real, c.real_entries) << c.length;
    }
    machine.disks[0].layout = fake::first_bytes(fake::gpt_layout({}), 3);  // too short to say GPT
    EXPECT_EQ(read_one(0)->style, PartitionStyle::Mbr);
    // A complete reply whose style is neither 0 nor 1 means the disk is not initialized.
    machine.disks[0].layout = fake::layout_reply(2, {});
    EXPECT_EQ(read_one(0)->style, PartitionStyle::NotInitialized);
}

TEST_F(Reader, LayoutWithMoreThan128EntriesIsAskedAgainWithMoreRoom) {
    std::vector<Entry> entries;
    // Entries of 16 MiB placed end to end leave no gap, so list position and layout index agree up
    // to 299.
    for (std::uint64_t j = 0; j < 300; ++j) entries.push_back({.offset = MiB + j * 16 * MiB, .size = 16 * MiB});
    machine.disks[0] = FakeDisk{};
    machine.disks[0].layout = fake::gpt_layout(entries);
    // 48 + 144 * 300 = 43,248 bytes. The buffer doubles from 18,480 to 36,960, still too small,
    // and then to 73,920, where the query succeeds.
    machine.disks[0].layout_needs = 48 + 144 * 300;
    const std::optional<Disk> disk = read_one(0);
    ASSERT_TRUE(disk);
    ASSERT_EQ(disk->partitions.size(), 301u);  // 300 entries and the free space after them
    EXPECT_EQ(disk->partitions[299].id, id_of(0, 299));
    std::vector<std::size_t> sizes;
    for (const auto& call : machine.ioctls) {
        if (call.code == platform::ioctl_disk_get_drive_layout_ex) sizes.push_back(call.output_size);
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{18'480, 36'960, 73'920}));
}

TEST_F(Reader, LayoutThatIsNeverBigEnoughLeavesTheDiskOut) {
    machine.disks[0] = FakeDisk{};
    // No buffer can satisfy this, so the growing has to end by itself. The checks below want the
    // last attempt to reach the limit without passing it, within ten attempts.
    machine.disks[0].layout_needs = ~std::size_t{0};
    EXPECT_FALSE(read_one(0));
    std::size_t asks = 0;
    std::size_t largest = 0;
    for (const auto& call : machine.ioctls) {
        if (call.code != platform::ioctl_disk_get_drive_layout_ex) continue;
        ++asks;
        largest = std::max(largest, call.output_size);
    }
    EXPECT_EQ(largest, largest_layout_reply);
    EXPECT_LE(asks, 10u);
}

TEST_F(Reader, MbrIdsCountSkippedIndices) {
    machine.disks[1] = FakeDisk{};
    machine.disks[1].geometry = fake::geometry_reply(512, 10 * GiB);
    // Index 2 and index 7 are containers, index 6 is empty, and index 8 has a size but type 0x00:
    // all four are skipped while still using up their numbers. Index 3 lies behind the logical
    // partitions on the disk although it comes before them in the table.
    machine.disks[1].layout = fake::mbr_layout({
        {.offset = MiB, .size = GiB, .mbr_type = 0x07},
        {.offset = GiB + MiB, .size = GiB, .mbr_type = 0x07},
        {.offset = 2 * GiB + MiB, .size = 5 * GiB, .mbr_type = 0x05},
        {.offset = 7 * GiB + MiB, .size = GiB, .mbr_type = 0x07},
        {.offset = 2 * GiB + 2 * MiB, .size = GiB, .mbr_type = 0x07},
        {.offset = 3 * GiB + 3 * MiB, .size = GiB, .mbr_type = 0x07},
        {.offset = 4 * GiB + 4 * MiB, .size = 0, .mbr_type = 0x00},
        {.offset = 5 * GiB, .size = GiB, .mbr_type = 0x0F},
        {.offset = 6 * GiB, .size = GiB, .mbr_type = 0x00},
    });
    const std::optional<Disk> disk = read_one(1);
    ASSERT_TRUE(disk);
    std::vector<std::pair<std::uint64_t, PartitionKind>> got;
    for (const Partition& p : disk->partitions) {
        // Ids hold the disk number plus one from bit 40 up and the index plus one below it. Taking
        // off 2 << 40 for disk 1 leaves index + 1.
        if (p.kind != PartitionKind::Unallocated) got.emplace_back(p.id - (std::uint64_t{2} << 40), p.kind);
    }
    using K = PartitionKind;
    // The order is by offset, so the primary partition of index 3, number 4, comes last.
    EXPECT_EQ(got, (std::vector<std::pair<std::uint64_t, K>>{
                       {1, K::Primary}, {2, K::Primary}, {5, K::Logical}, {6, K::Logical}, {4, K::Primary}}));
}

TEST_F(Reader, SpecialKinds) {
    machine.disks[0] = FakeDisk{};
    machine.disks[0].layout = fake::gpt_layout({
        {.offset = MiB, .size = 100 * MiB, .gpt_type = fake::efi_type},         // no volume
        {.offset = 101 * MiB, .size = 100 * MiB, .gpt_type = fake::efi_type},   // volume with no name
        {.offset = 201 * MiB, .size = 100 * MiB, .gpt_type = fake::efi_type},   // volume naming FAT
        {.offset = 301 * MiB, .size = 16 * MiB, .gpt_type = fake::reserved_type},
        {.offset = 317 * MiB, .size = 16 * MiB, .gpt_type = fake::reserved_type},  // with a volume
    });
    // The volumes cover the second, third and fifth entries. The entries touch from 1 MiB on, so
    // the positions checked below are the layout's own.
    machine.volumes = {with_file_system(volume_at(0, 101 * MiB), ""), with_file_system(volume_at(0, 201 * MiB), "FAT"),
                       with_space(volume_at(0, 317 * MiB), 16 * MiB, 15 * MiB)};
    const std::optional<Disk> disk = read_one(0);
    ASSERT_TRUE(disk);
    const auto& p = disk->partitions;
    // An EFI partition is taken to be FAT32 when nothing names its file system, be it for lack of
    // a volume or because the volume's name is empty. Used and cluster size are not guessed and
    // stay absent. A name that was reported, FAT here, is kept.
    EXPECT_EQ(p[0].file_system, "FAT32");
    EXPECT_EQ(p[0].used, std::nullopt);
    EXPECT_EQ(p[0].cluster_size, std::nullopt);
    EXPECT_EQ(p[1].file_system, "FAT32");
    EXPECT_EQ(p[2].file_system, "FAT");
    EXPECT_EQ(p[3].used, 16 * MiB);
    // The volume says 1 MiB used (16 - 15), but a reserved partition counts as full all the same.
    // Other volume fields, such as the file system, are still taken over.
    EXPECT_EQ(p[4].used, 16 * MiB);
    EXPECT_EQ(p[4].file_system, "NTFS");
}

// ------------------------------------------------------------ volumes

TEST_F(Reader, VolumeFields) {
    FakeVolume v = volume_at(4, 7 * GiB, 'k', "Backup");
    v.name = "\\\\?\\Volume{abc}\\\\";  // every trailing backslash goes before opening
    v.information = platform::VolumeInformation{"Backup", "ReFS"};
    v.space = platform::DiskFreeSpace{100, 30};
    v.clusters = platform::ClusterGeometry{16, 4096};
    machine.volumes = {v};
    const std::vector<VolumeInfo> got = volumes();
    ASSERT_EQ(got.size(), 1u);
    // Used is 100 - 30 = 70 and the cluster size 16 * 4096 = 65,536. The letter was given as k and
    // comes back in upper case.
    EXPECT_EQ(got[0], (VolumeInfo{.used = 70,
                                  .label = "Backup",
                                  .file_system = "ReFS",
                                  .cluster_size = 65536,
                                  .offset = 7 * GiB,
                                  .letter = 'K',
                                  .disk_number = 4}));
    EXPECT_EQ(machine.opened, (std::vector<std::string>{"\\\\?\\Volume{abc}"}));
    // The other queries get the full name, trailing backslash kept.
    EXPECT_EQ(machine.volume_queries,
              (std::vector<std::string>{"paths " + v.name, "information " + v.name, "space " + v.name,
                                        "clusters " + v.name}));
}

TEST_F(Reader, VolumeQueriesThatFailLeaveFieldsEmpty) {
    FakeVolume v = volume_at(0, MiB, 'C');
    // Only the four queries after the extents fail. The volume stays listed, as its place on the
    // disk is known, and every field those queries would fill keeps its default.
    v.paths = std::nullopt;
    v.information = std::nullopt;
    v.space = std::nullopt;
    v.clusters = std::nullopt;
    machine.volumes = {v};
    const std::vector<VolumeInfo> got = volumes();
    ASSERT_EQ(got.size(), 1u);
    VolumeInfo empty;
    empty.offset = MiB;
    EXPECT_EQ(got[0], empty);
}

TEST_F(Reader, VolumeFreeAboveTotalAndClusterProduct) {
    FakeVolume v = volume_at(0, MiB);
    // One more free than total: the difference must stop at 0, as an unsigned subtraction would
    // give a huge count.
    v.space = platform::DiskFreeSpace{10, 11};
    v.clusters = platform::ClusterGeometry{65536, 65536};  // the 32-bit product wraps to 0
    machine.volumes = {v};
    const std::vector<VolumeInfo> got = volumes();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].used, 0u);
    EXPECT_EQ(got[0].cluster_size, 0u);
}

TEST_F(Reader, VolumesWithoutExtentsAreLeftOut) {
    // A volume is dropped when it cannot be opened, when the extent query fails, when the reply is
    // too short for the 4-byte count, or when the count is 0. With a count of at least 1 it is
    // kept, and fields beyond the end of the reply read as 0.
    FakeVolume unopenable = volume_at(0, MiB, 'D');
    unopenable.opens = false;
    FakeVolume failing = volume_at(0, 2 * MiB, 'E');
    failing.extents = std::nullopt;
    FakeVolume short_reply = volume_at(0, 3 * MiB, 'F');
    short_reply.extents = fake::first_bytes(*short_reply.extents, 3);
    FakeVolume no_extent = volume_at(0, 4 * MiB, 'G');
    no_extent.extents = fake::extents_reply({});
    FakeVolume just_count = volume_at(0, 5 * MiB, 'H');
    just_count.extents = fake::first_bytes(*just_count.extents, 4);
    FakeVolume eleven = volume_at(9, 6 * MiB, 'I');
    // The first extent starts at byte 8: its disk number ends at byte 12 and its offset at byte
    // 24. The lengths 11, 12, 23 and 24 test both sides of these two ends.
    eleven.extents = fake::first_bytes(*eleven.extents, 11);
    FakeVolume twelve = volume_at(9, 7 * MiB, 'J');
    twelve.extents = fake::first_bytes(*twelve.extents, 12);
    FakeVolume twenty_three = volume_at(9, 8 * MiB, 'K');
    twenty_three.extents = fake::first_bytes(*twenty_three.extents, 23);
    FakeVolume twenty_four = volume_at(9, 9 * MiB, 'L');
    twenty_four.extents = fake::first_bytes(*twenty_four.extents, 24);
    machine.volumes = {unopenable, failing, short_reply, no_extent, just_count, eleven, twelve, twenty_three,
                       twenty_four};

    const std::vector<VolumeInfo> got = volumes();
    // Nine volumes less the four dropped ones: H to L remain, in their original order.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].letter, 'H');
    EXPECT_EQ(got[0].disk_number, 0u);
    EXPECT_EQ(got[0].offset, 0u);
    EXPECT_EQ(got[1].disk_number, 0u);  // 11 bytes: no disk number
    EXPECT_EQ(got[2].disk_number, 9u);
    EXPECT_EQ(got[2].offset, 0u);
    EXPECT_EQ(got[3].offset, 0u);  // 23 bytes: no offset
    EXPECT_EQ(got[4].offset, 9 * MiB);
}

TEST_F(Reader, VolumeOverManyExtentsIsAskedAgainWithMoreRoom) {
    FakeVolume spread = volume_at(0, 0, 'S');
    std::vector<std::pair<std::uint32_t, std::uint64_t>> extents;
    // Twelve extents on disks 2 to 13. The reply takes 8 + 12 * 24 = 296 bytes, so the first
    // buffer of 200 is refused and a larger one must follow.
    for (std::uint32_t d = 0; d < 12; ++d) extents.emplace_back(d + 2, MiB * (d + 1));
    spread.extents = fake::extents_reply(extents);
    spread.extents_needs = spread.extents->size();  // 296 bytes: more than 200
    machine.volumes = {spread};
    const std::vector<VolumeInfo> got = volumes();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].disk_number, 2u);  // only the first extent counts
    EXPECT_EQ(got[0].offset, MiB);
}

TEST_F(Reader, LetterFromAnyDriveRootPath) {
    FakeVolume folder_first = volume_at(0, MiB);
    // The folder path comes first and must be passed over, not end the search. Of the two drive
    // roots the earlier one wins, in upper case.
    folder_first.paths = std::vector<std::string>{"D:\\Montagens\\A\\", "x:\\", "Y:\\"};
    FakeVolume folder_only = volume_at(0, 2 * MiB);
    folder_only.paths = std::vector<std::string>{"D:\\Montagens\\B\\"};
    FakeVolume none = volume_at(0, 3 * MiB);
    none.paths = std::vector<std::string>{};
    machine.volumes = {folder_first, folder_only, none};
    const std::vector<VolumeInfo> got = volumes();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].letter, 'X');
    EXPECT_EQ(got[1].letter, std::nullopt);
    EXPECT_EQ(got[2].letter, std::nullopt);
}

TEST_F(Reader, VolumeMatchIsExactAndFirstWins) {
    machine.disks[0] = FakeDisk{};
    machine.disks[0].layout = fake::gpt_layout({{.offset = MiB, .size = GiB}, {.offset = 2 * GiB, .size = GiB}});
    // Only a volume with the same disk number and the same offset belongs to a partition: 512
    // bytes off is no match. Of two at the same place the first in the list is used.
    machine.volumes = {
        volume_at(1, MiB, 'A'),              // other disk
        volume_at(0, MiB + 512, 'B'),        // other offset
        volume_at(0, MiB, 'C', "first"),     // the match
        volume_at(0, MiB, 'D', "second"),    // also at that place, but later
        with_space(volume_at(0, 2 * GiB, 'E'), 5 * GiB, GiB),  // more used than the partition holds
    };
    const std::optional<Disk> disk = read_one(0);
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->partitions[0].letter, 'C');
    EXPECT_EQ(disk->partitions[0].label, "first");
    EXPECT_EQ(disk->partitions[0].used, GiB);  // 6 GiB used, capped at the size
    // Index 2, not 1, because the space between the partitions, from 1 GiB + 1 MiB to 2 GiB, is
    // listed as a free area. The volume's 5 - 1 = 4 GiB used are capped at 1 GiB below.
    EXPECT_EQ(disk->partitions[2].letter, 'E');
    EXPECT_EQ(disk->partitions[2].used, GiB);  // at most the partition's size
}

TEST_F(Reader, VolumeWithoutFreeSpaceLeavesUsedAbsent) {
    machine.disks[0] = FakeDisk{};
    machine.disks[0].layout = fake::gpt_layout({{.offset = MiB, .size = GiB}});
    FakeVolume v = volume_at(0, MiB, 'C');
    v.space = std::nullopt;
    machine.volumes = {v};
    const std::optional<Disk> disk = read_one(0);
    ASSERT_TRUE(disk);
    // Unknown is kept apart from 0. The cluster size comes from a query of its own and is still
    // filled in.
    EXPECT_EQ(disk->partitions[0].used, std::nullopt);
    EXPECT_EQ(disk->partitions[0].cluster_size, 4096u);
}

// ------------------------------------------------------------ boot volume and system flags

struct BootCase {
    // Absent means the variable is unset, in which case C: counts as the boot volume.
    std::optional<std::string> system_drive;
    std::vector<std::optional<char>> letters;  // of the partitions at 1, 2, 3 GiB
    std::vector<bool> boot;
};

TEST_F(Reader, BootVolumeFollowsSystemDrive) {
    // A drive that is set but that no partition has, such as E:, marks nothing: there is no
    // falling back to C:. The last case begins with a two-byte UTF-8 character, which is no drive
    // letter.
    const BootCase cases[] = {
        {std::nullopt, {'C', 'D', std::nullopt}, {true, false, false}},
        {std::string(""), {'C', 'D', std::nullopt}, {true, false, false}},
        {std::string("d:"), {'C', 'D', std::nullopt}, {false, true, false}},
        {std::string("D:"), {'C', 'D', std::nullopt}, {false, true, false}},
        {std::string("E:"), {'C', 'D', std::nullopt}, {false, false, false}},
        {std::string("\xC3\xA9:"), {'C', 'D', std::nullopt}, {false, false, false}},
    };
    for (const BootCase& c : cases) {
        // A new machine for each case, as volumes are appended below and would otherwise pile up
        // from case to case.
        machine = FakeMachine{};
        machine.system_drive = c.system_drive;
        machine.disks[0] = FakeDisk{};
        machine.disks[0].layout = fake::gpt_layout(
            {{.offset = GiB, .size = GiB}, {.offset = 2 * GiB, .size = GiB}, {.offset = 3 * GiB, .size = GiB}});
        for (std::size_t i = 0; i < 3; ++i) machine.volumes.push_back(volume_at(0, (i + 1) * GiB, c.letters[i]));
        const std::optional<Disk> disk = read_one(0);
        ASSERT_TRUE(disk);
        std::vector<bool> boot;
        // Free areas are passed over so that the result lines up with the three partitions; the
        // space before the first one, from 1 MiB to 1 GiB, is such an area.
        for (const Partition& p : disk->partitions) {
            if (p.kind != PartitionKind::Unallocated) boot.push_back(p.is_boot_volume);
        }
        EXPECT_EQ(boot, c.boot) << c.system_drive.value_or("(unset)");
    }
}

TEST_F(Reader, SystemFlagsOnTheFirstBootDiskOnly) {
    // Disks 0 and 2 are GPT with EFI partitions; 1 and 3 MBR with an active
    // partition. The boot volume C: is on disk 1 and, again, on disk 3.
    for (std::uint32_t n : {0u, 2u}) {
        machine.disks[n] = FakeDisk{};
        machine.disks[n].layout = fake::gpt_layout({{.offset = MiB, .size = 100 * MiB, .gpt_type = fake::efi_type},
                                                    {.offset = GiB, .size = GiB}});
    }
    for (std::uint32_t n : {1u, 3u}) {
        machine.disks[n] = FakeDisk{};
        machine.disks[n].layout = fake::mbr_layout({{.offset = MiB, .size = 100 * MiB, .boot = true},
                                                    {.offset = GiB, .size = GiB},
                                                    {.offset = 3 * GiB, .size = GiB, .boot = true}});
        machine.volumes.push_back(volume_at(n, GiB, 'C'));
    }
    // Goes through the whole read because choosing the first boot disk needs all disks at once, in
    // number order.
    const std::vector<Disk> disks = read();
    ASSERT_EQ(disks.size(), 4u);
    auto flags = [](const Disk& disk) {
        std::vector<std::pair<bool, bool>> f;  // (system, active) of every real entry
        for (const Partition& p : disk.partitions) {
            if (p.kind != PartitionKind::Unallocated) f.emplace_back(p.is_system_partition, p.active);
        }
        return f;
    };
    using F = std::vector<std::pair<bool, bool>>;
    // Disk 0 comes before the boot disk and has an EFI partition, but it holds no boot volume, so
    // nothing on it is marked.
    EXPECT_EQ(flags(disks[0]), (F{{false, false}, {false, false}}));
    // Both partitions with the boot flag are marked, not just the first. The boot volume between
    // them has no such flag and gets neither mark.
    EXPECT_EQ(flags(disks[1]), (F{{true, true}, {false, false}, {true, true}}));
    EXPECT_EQ(flags(disks[2]), (F{{false, false}, {false, false}}));
    // The active marks come from the disk's own table and stay; the system marks are missing
    // because disk 1 was found first.
    EXPECT_EQ(flags(disks[3]), (F{{false, true}, {false, false}, {false, true}}));
    // Disk 3 still holds a boot volume; only disk 1 is marked.
    EXPECT_TRUE(partition_with_id(disks[3], id_of(3, 1))->is_boot_volume);
}

TEST(SystemPartitions, GptBootDiskMarksOnlyEfiEntries) {
    Disk disk;
    disk.style = PartitionStyle::Gpt;
    Partition efi = entry(1, PartitionKind::EfiSystem, MiB, MiB);
    Partition flagged = entry(2, PartitionKind::BasicData, 2 * MiB, MiB);
    flagged.active = true;  // never read so on GPT, but the rule only looks at EFI
    Partition boot = entry(3, PartitionKind::BasicData, 3 * MiB, MiB);
    boot.is_boot_volume = true;
    disk.partitions = {efi, flagged, boot};
    // Calls the marking step directly on a hand-made disk, so combinations that a layout reply
    // would not produce can be tried. Each round starts from a fresh copy, because the step
    // changes the disks in place.
    std::vector<Disk> disks = {disk};
    mark_system_partitions(disks);
    EXPECT_TRUE(disks[0].partitions[0].is_system_partition);
    // On a boot disk the EFI partition is made active as well, although it was not set so above.
    EXPECT_TRUE(disks[0].partitions[0].active);
    EXPECT_FALSE(disks[0].partitions[1].is_system_partition);
    EXPECT_FALSE(disks[0].partitions[2].is_system_partition);

    disks = {disk};
    // An uninitialized style follows the GPT rule: the EFI entry is marked, the active flag alone
    // is not enough.
    disks[0].style = PartitionStyle::NotInitialized;
    mark_system_partitions(disks);
    EXPECT_TRUE(disks[0].partitions[0].is_system_partition);
    EXPECT_FALSE(disks[0].partitions[1].is_system_partition);

    disks = {disk};
    disks[0].style = PartitionStyle::Mbr;
    mark_system_partitions(disks);
    EXPECT_TRUE(disks[0].partitions[0].is_system_partition);  // EFI counts on MBR too
    // The same entry that was passed over under the other two styles: on MBR its active flag makes
    // it a system partition.
    EXPECT_TRUE(disks[0].partitions[1].is_system_partition);

    std::vector<Disk> without_boot = {disk};
    // Without a boot volume in the list there is no disk to mark, EFI partition or not.
    without_boot[0].partitions[2].is_boot_volume = false;
    mark_system_partitions(without_boot);
    EXPECT_FALSE(without_boot[0].partitions[0].is_system_partition);
}

#ifndef _WIN32
// Outside Windows, read_disks() without a given system answers with an empty list, so callers need
// no special case there.
TEST(ReadDisks, PosixStandInFindsNoDisks) { EXPECT_TRUE(read_disks().empty()); }
#endif

}  // namespace
}  // namespace halvorine
