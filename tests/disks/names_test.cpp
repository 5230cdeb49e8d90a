/*
 * Checks the texts and small lookups made from the disk model: sizes, disk and partition names,
 * drive letters, and queries over lists of disks. No device is involved; disk_with and entry build
 * bare values, and the tests then set the fields they depend on. The expected texts are Portuguese
 * and compared exactly. Ranges are not uniform: the drive mask takes a half-open range of bit
 * numbers, while the free-letter search includes both its first and its last letter.
 */
#include "disks/names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "disks/free_areas.h"

namespace halvorine {
namespace {

struct SizeCase {
    std::uint64_t bytes;
    const char* text;
};

// The unit is picked from the raw byte count, before rounding: 1,048,575 is still below 1 MiB, so
// it stays in KB and shows as 1024.00 KB. The largest count rounds to 2^64 as a double, and 2^64 /
// 2^40 gives 16777216.00 TB.
TEST(FormatSize, PartValues) {
    const SizeCase cases[] = {
        {0, "0 B"},
        {1, "1 B"},
        {1023, "1023 B"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {1'048'575, "1024.00 KB"},
        {1'048'576, "1.00 MB"},
        {16'759'808, "15.98 MB"},
        {21 * GiB, "21.00 GB"},
        {60 * GiB, "60.00 GB"},
        {GiB - 1, "1024.00 MB"},
        {TiB - 1, "1024.00 GB"},
        {TiB, "1.00 TB"},
        {~std::uint64_t{0}, "16777216.00 TB"},
    };
    for (const SizeCase& c : cases) EXPECT_EQ(format_size(c.bytes), c.text) << c.bytes;
}

TEST(FormatSize, RoundsTiesToEvenOnTheExactDouble) {
    const SizeCase cases[] = {
        // 1.125 and 1.375 KB are exact doubles: ties go to the even digit.
        {1152, "1.12 KB"},
        {1408, "1.38 KB"},
        {1664, "1.62 KB"},  // 1.625
        {1920, "1.88 KB"},  // 1.875
        {1'053'818, "1.00 MB"},  // 1.00499...
        {1'053'819, "1.01 MB"},  // 1.00500...
        // Past 2^53 the count itself is rounded to a double first: one byte
        // above the tie 8192.125 TB is the tie again, so it goes to even.
        {8192 * TiB + TiB / 8, "8192.12 TB"},
        {8192 * TiB + TiB / 8 + 1, "8192.12 TB"},
        {8192 * TiB + TiB / 8 + 2, "8192.13 TB"},
    };
    // Doubles just above 2^53 are 2 apart, so the count 2 bytes past the tie is exact, lies above
    // 8192.125 and rounds up to 8192.13.
    for (const SizeCase& c : cases) EXPECT_EQ(format_size(c.bytes), c.text) << c.bytes;
}

// The short form starts at MB, even for 0 bytes, with no decimals; GB and TB get one. The unit is
// again chosen before rounding, so GiB - 1 shows as 1024 MB and not as 1.0 GB.
TEST(FormatSizeShort, PartValues) {
    const SizeCase cases[] = {
        {0, "0 MB"},
        {1'048'575, "1 MB"},
        {MiB / 2, "0 MB"},  // 0.5 is a tie: to even
        {3 * MiB / 2, "2 MB"},
        {5 * MiB / 2, "2 MB"},
        {7 * MiB / 2, "4 MB"},
        {GiB - 1, "1024 MB"},
        {GiB, "1.0 GB"},
        {21 * GiB, "21.0 GB"},
        {GiB + GiB / 20 * 1, "1.0 GB"},  // 1.04999... GB
        {GiB + GiB / 4, "1.2 GB"},       // 1.25: tie to even
        {GiB + 3 * GiB / 4, "1.8 GB"},   // 1.75: tie to even
        {TiB - 1, "1024.0 GB"},
        {TiB, "1.0 TB"},
        {5 * TiB / 2, "2.5 TB"},
    };
    for (const SizeCase& c : cases) EXPECT_EQ(format_size_short(c.bytes), c.text) << c.bytes;
}

Disk disk_with(std::uint32_t number, std::vector<Partition> partitions = {}) {
    Disk disk;
    disk.number = number;
    disk.partitions = std::move(partitions);
    return disk;
}

// Id, offset and size keep their defaults; a test that needs them sets them afterwards.
Partition entry(PartitionKind kind, std::optional<char> letter = std::nullopt, std::string label = "") {
    Partition p;
    p.kind = kind;
    p.letter = letter;
    p.label = std::move(label);
    return p;
}

TEST(Names, StyleNames) {
    EXPECT_EQ(style_name(PartitionStyle::Gpt), "GPT");
    EXPECT_EQ(style_name(PartitionStyle::Mbr), "MBR");
    EXPECT_EQ(style_name(PartitionStyle::NotInitialized), "Não inicializado");
}

TEST(Names, DiskNameShowsNumberPlusOne) {
    EXPECT_EQ(disk_name(disk_with(0)), "Disco 1");
    EXPECT_EQ(disk_name(disk_with(3)), "Disco 4");
    // The plus one has to be done in more than 32 bits: here a 32-bit sum would wrap and give
    // "Disco 0".
    EXPECT_EQ(disk_name(disk_with(0xFFFFFFFFu)), "Disco 4294967296");
}

TEST(Names, DiskDescription) {
    Disk disk = disk_with(0);
    disk.model = "Disco de exemplo SAS";
    disk.size = 60 * GiB;
    disk.style = PartitionStyle::Gpt;
    EXPECT_EQ(disk_description(disk), "Disco de exemplo SAS, GPT, 60.00 GB");
    disk.style = PartitionStyle::NotInitialized;
    disk.size = 512;
    EXPECT_EQ(disk_description(disk), "Disco de exemplo SAS, Não inicializado, 512 B");
}

// The form is letter, colon, label, with * for a missing letter and nothing for a missing label.
// Unallocated space ignores both fields, even when they are filled in.
TEST(Names, PartitionShortName) {
    EXPECT_EQ(partition_short_name(entry(PartitionKind::BasicData, 'K', "Dados")), "K:Dados");
    EXPECT_EQ(partition_short_name(entry(PartitionKind::BasicData, 'C')), "C:");
    EXPECT_EQ(partition_short_name(entry(PartitionKind::BasicData)), "*:");
    EXPECT_EQ(partition_short_name(entry(PartitionKind::Recovery, std::nullopt, "Rec")), "*:Rec");
    EXPECT_EQ(partition_short_name(entry(PartitionKind::Unallocated, 'E', "x")), "Não alocado");
}

TEST(Names, KindNames) {
    struct Case {
        PartitionKind kind;
        const char* plain;
    };
    const Case cases[] = {
        {PartitionKind::BasicData, "Partição de dados"},
        {PartitionKind::EfiSystem, "Partição do sistema EFI"},
        {PartitionKind::MicrosoftReserved, "Partição reservada"},
        {PartitionKind::Recovery, "Partição de recuperação"},
        {PartitionKind::Primary, "Primária"},
        {PartitionKind::Logical, "Lógica"},
        {PartitionKind::OtherKind, "Outra"},
    };
    // The second argument asks for the plain name; without it the same name is wrapped in "GPT
    // (...)". Unallocated space, checked after the loop, is never wrapped.
    for (const Case& c : cases) {
        EXPECT_EQ(partition_kind_name(entry(c.kind), true), c.plain);
        EXPECT_EQ(partition_kind_name(entry(c.kind), false), std::string("GPT (") + c.plain + ")");
    }
    EXPECT_EQ(partition_kind_name(entry(PartitionKind::Unallocated), true), "Não alocado");
    EXPECT_EQ(partition_kind_name(entry(PartitionKind::Unallocated), false), "Não alocado");
}

TEST(Names, KindNameTakesTheStyleByteAsPlain) {
    // The flag is a cast of the style itself. Gpt must therefore be the enumerator with value 0,
    // giving false and the wrapped name, while Mbr and NotInitialized are nonzero and give the
    // plain one. Reordering the enum would change these texts.
    EXPECT_EQ(partition_kind_name(entry(PartitionKind::Recovery), static_cast<bool>(PartitionStyle::Gpt)),
              "GPT (Partição de recuperação)");
    EXPECT_EQ(partition_kind_name(entry(PartitionKind::Logical), static_cast<bool>(PartitionStyle::Mbr)), "Lógica");
    EXPECT_EQ(partition_kind_name(entry(PartitionKind::Primary), static_cast<bool>(PartitionStyle::NotInitialized)),
              "Primária");
}

// An unknown used count draws a partition as full, but free space as empty. Known counts are
// size-relative and capped: 250 of 1000 gives 0.25, 5000 of 1000 gives 1. A size of 0 gives 0
// whatever is used, so nothing is divided by zero.
TEST(Names, UsedFraction) {
    Partition p = entry(PartitionKind::BasicData);
    p.size = 1000;
    p.used = std::nullopt;
    EXPECT_EQ(used_fraction(p), 1.0f);
    p.used = 0;
    EXPECT_EQ(used_fraction(p), 0.0f);
    p.used = 250;
    EXPECT_EQ(used_fraction(p), 0.25f);
    p.used = 5000;
    EXPECT_EQ(used_fraction(p), 1.0f);
    p.size = 0;
    EXPECT_EQ(used_fraction(p), 0.0f);
    Partition area = entry(PartitionKind::Unallocated);
    area.size = 1000;
    area.used = std::nullopt;
    EXPECT_EQ(used_fraction(area), 0.0f);
}

TEST(DriveLetters, FromMask) {
    EXPECT_EQ(letters_in_drive_mask(0, 0, 26), std::vector<char>{});
    // Bit 0 is A, so bits 2 and 3 give C and D. The other arguments are the first bit and the one
    // past the last: with 2 and 3, the mask 0b1101 yields C, and D's bit is out of range.
    EXPECT_EQ(letters_in_drive_mask(0b1100, 0, 26), (std::vector<char>{'C', 'D'}));
    EXPECT_EQ(letters_in_drive_mask(0xFFFFFFFFu, 0, 26).size(), 26u);
    EXPECT_EQ(letters_in_drive_mask(0xFFFFFFFFu, 24, 26), (std::vector<char>{'Y', 'Z'}));
    EXPECT_EQ(letters_in_drive_mask(0b1101, 2, 3), (std::vector<char>{'C'}));
    EXPECT_EQ(letters_in_drive_mask(0xFFFFFFFFu, 5, 5), std::vector<char>{});
    EXPECT_EQ(letters_in_drive_mask(0x80000000u, 0, 255).size(), 1u);  // bits past 31 do not exist
}

TEST(DriveLetters, FreeLetters) {
    std::vector<Disk> disks = {disk_with(0, {entry(PartitionKind::BasicData, 'E')}),
                               disk_with(2, {entry(PartitionKind::BasicData, 'D'), entry(PartitionKind::Recovery)})};
    // D and E are taken on different disks, so all disks count. The partition without a letter
    // blocks nothing.
    EXPECT_EQ(free_drive_letters(disks, 'D', 'H'), (std::vector<char>{'F', 'G', 'H'}));
    EXPECT_EQ(free_drive_letters({}, 'D', 'D'), (std::vector<char>{'D'}));
    EXPECT_EQ(free_drive_letters({}, 'D', 'Z').size(), 23u);

    Disk full = disk_with(0);
    for (char c = 'D'; c <= 'Z'; ++c) full.partitions.push_back(entry(PartitionKind::BasicData, c));
    EXPECT_EQ(free_drive_letters({full}, 'D', 'Z'), std::vector<char>{});
}

TEST(DriveLetters, RemoveUsedAndNotInSet) {
    std::vector<Disk> disks = {disk_with(1, {entry(PartitionKind::BasicData, 'F')})};
    std::vector<char> letters = {'G', 'F', 'D'};
    remove_used_letters(letters, disks);
    // Removal works in place and keeps the caller's order: G stays before D, unsorted.
    EXPECT_EQ(letters, (std::vector<char>{'G', 'D'}));
    EXPECT_EQ(letters_not_in_set({'D', 'E', 'F', 'G'}, {'F', 'D'}), (std::vector<char>{'E', 'G'}));
    EXPECT_EQ(letters_not_in_set({'D'}, {}), (std::vector<char>{'D'}));
}

TEST(Queries, WindowsFlagsAndIds) {
    Partition boot = entry(PartitionKind::BasicData, 'C');
    boot.is_boot_volume = true;
    boot.id = 5;
    Partition efi = entry(PartitionKind::EfiSystem);
    efi.is_system_partition = true;
    efi.id = 3;
    Partition data = entry(PartitionKind::BasicData, 'K');
    data.id = 7;
    // Either flag is enough: the first disk has the boot volume and no system partition, the
    // second the reverse.
    EXPECT_TRUE(disk_holds_windows(disk_with(0, {data, boot})));
    EXPECT_TRUE(disk_holds_windows(disk_with(0, {efi})));
    EXPECT_FALSE(disk_holds_windows(disk_with(0, {data})));

    Disk disk = disk_with(4, {efi, boot, data});
    // Asserted, not just expected, because the next line dereferences the pointer.
    ASSERT_NE(partition_with_id(disk, 7), nullptr);
    EXPECT_EQ(partition_with_id(disk, 7)->letter, 'K');
    EXPECT_EQ(partition_with_id(disk, 8), nullptr);

    // Of the three partitions, boot has a letter but is protected, and efi is protected with no
    // letter, so data alone qualifies. Results pair the disk number with the partition in list
    // order; disk 9 adds nothing.
    auto found = lettered_unprotected_partitions({disk_with(1, {boot, data}), disk, disk_with(9, {efi})});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].first, 1u);
    EXPECT_EQ(found[0].second, data);
    EXPECT_EQ(found[1].first, 4u);
}

TEST(Queries, SizesLettersAndEnds) {
    Partition a = entry(PartitionKind::BasicData, 'C');
    a.offset = 100;
    a.size = 50;
    Partition b = entry(PartitionKind::Unallocated);
    b.offset = 10;
    b.size = 20;
    EXPECT_EQ(partition_sizes({a, b}), (std::vector<std::uint64_t>{50, 20}));
    // A missing letter becomes 0xFFFFFFFF, so the result keeps one element per partition and
    // indices still match.
    EXPECT_EQ(partition_letters({a, b}), (std::vector<std::uint32_t>{'C', 0xFFFFFFFFu}));
    // The ends are 100 + 50 = 150 and 10 + 20 = 30. The second argument is a floor, which is why
    // 1000 wins in the next check and 7 is the answer for an empty list.
    EXPECT_EQ(largest_partition_end({a, b}, 0), 150u);
    EXPECT_EQ(largest_partition_end({a, b}, 1000), 1000u);
    EXPECT_EQ(largest_partition_end({}, 7), 7u);
    // An end past 2^64 - 1 is the largest value, not a wrapped small one.
    Partition huge = entry(PartitionKind::OtherKind);
    huge.offset = ~std::uint64_t{0} - 10;
    huge.size = 100;
    EXPECT_EQ(largest_partition_end({huge}, 5), ~std::uint64_t{0});
}

}  // namespace
}  // namespace halvorine
