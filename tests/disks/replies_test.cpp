// The reply readers, field by field, at every length the Part names and one
// byte below it.
#include "disks/replies.h"

#include <gtest/gtest.h>

#include "fake_system.h"

namespace halvorine {
namespace {

using fake::ByteList;
using fake::first_bytes;

// Checks the parsers that turn raw Windows disk-query replies into disk models, partitions and
// drive letters. The length tests build one full reply with the fake helpers, cut it with
// first_bytes and run a table of lengths, so each row shows which fields survive at that size. A
// field that doesn't fit whole reads as zero or empty instead of failing the parse. The other
// tests feed complete replies or plain strings to the text, naming and GUID helpers. No test
// shares state with another, so they can run in any order.
TEST(GeometryReply, LengthThresholds) {
    const ByteList full = fake::geometry_reply(4096, 2 * TiB);
    struct Case {
        std::size_t length;
        std::uint32_t bytes_per_sector;
        std::uint64_t size;
    };
    // Each pair straddles the end of a field: the sector size needs 24 bytes and the disk size
    // needs 32. At 31 bytes the sector size is still 4096 while the size drops to 0, since a
    // half-present number is never used.
    const Case cases[] = {
        {40, 4096, 2 * TiB}, {32, 4096, 2 * TiB}, {31, 4096, 0}, {24, 4096, 0}, {23, 0, 0}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        const GeometryReply g = parse_geometry(first_bytes(full, c.length));
        EXPECT_EQ(g.bytes_per_sector, c.bytes_per_sector) << c.length;
        EXPECT_EQ(g.size, c.size) << c.length;
    }
}

// In the Windows query structure, zero in both leading fields asks for the standard device
// descriptor, so the whole request is zeros, padded to 12 bytes.
TEST(StorageQuery, TwelveZeroBytes) { EXPECT_EQ(storage_property_query(), ByteList(12, 0)); }

TEST(StorageReply, LengthThresholds) {
    ByteList full(64, 0);
    // The flag is the single byte at offset 10, so a reply needs 11 bytes to show it; that is the
    // step from true to false between the rows 11 and 10.
    fake::put_u8(full, 10, 1);        // RemovableMedia
    fake::put_u32(full, 12, 40);      // VendorIdOffset
    fake::put_u32(full, 16, 50);      // ProductIdOffset
    // The bus type fills bytes 28 to 31. At 31 bytes it is incomplete and the name falls back to
    // "Outro", the same text that unknown bus numbers get.
    fake::put_u32(full, 28, 7);       // BusType USB
    const std::string vendor = "Kingston", product = "DataTrav";
    std::copy(vendor.begin(), vendor.end(), full.begin() + 40);
    // The vendor text ends at byte 47 and the product starts at 50, so the zeros between them act
    // as the terminator for the vendor.
    std::copy(product.begin(), product.end(), full.begin() + 50);

    struct Case {
        std::size_t length;
        bool removable;
        const char* model_text;
        const char* bus_text;
    };
    // The texts lie past byte 32, so shorter replies hold none of them.
    const Case cases[] = {
        {64, true, "Kingston DataTrav", "USB"},
        {32, true, "", "USB"},
        {31, true, "", "Outro"},
        {20, true, "", "Outro"},
        {19, true, "", "Outro"},
        {16, true, "", "Outro"},
        {15, true, "", "Outro"},
        {11, true, "", "Outro"},
        {10, false, "", "Outro"},
        {0, false, "", "Outro"},
    };
    for (const Case& c : cases) {
        const StorageReply s = parse_storage_descriptor(first_bytes(full, c.length));
        EXPECT_EQ(s.removable, c.removable) << c.length;
        EXPECT_EQ(s.model_text, c.model_text) << c.length;
        EXPECT_EQ(s.bus_text, c.bus_text) << c.length;
    }
}

// The vendor offset needs 16 bytes and the product offset needs 20. At 19 bytes the product offset
// reads as 0, meaning no text, and the result is "V " because the separating blank follows a
// vendor even without a product. At 15 bytes both are missing and no blank appears.
TEST(StorageReply, OffsetFieldThresholdsWithTextsInReach) {
    // Both texts lie in the first bytes, inside any reply that holds an
    // offset field, so the fields' own thresholds decide.
    ByteList full(32, 0);
    full[2] = 'P';
    full[4] = 'V';
    fake::put_u32(full, 12, 4);  // VendorIdOffset -> "V"
    fake::put_u32(full, 16, 2);  // ProductIdOffset -> "P"
    struct Case {
        std::size_t length;
        const char* model_text;
    };
    const Case cases[] = {
        {32, "V P"}, {20, "V P"}, {19, "V "}, {16, "V "}, {15, ""}, {11, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_storage_descriptor(first_bytes(full, c.length)).model_text, c.model_text) << c.length;
    }
}

TEST(DescriptorText, OffsetsNulAndTrimming) {
    // Offset 1 covers two blanks, "AB", a blank and the NUL, so the text stops at the NUL and is
    // then trimmed on both sides to "AB".
    ByteList reply = {'x', ' ', ' ', 'A', 'B', ' ', 0, 'C', 'D'};
    EXPECT_EQ(descriptor_text(reply, 0), "");  // offset 0 means none
    EXPECT_EQ(descriptor_text(reply, 1), "AB");
    EXPECT_EQ(descriptor_text(reply, 7), "CD");  // no NUL: up to the end
    EXPECT_EQ(descriptor_text(reply, 8), "D");
    EXPECT_EQ(descriptor_text(reply, 9), "");  // not below the length
    // Offset 6 is the NUL itself, which gives an empty text although the offset is in range.
    EXPECT_EQ(descriptor_text(reply, 6), "");
    // The largest 32-bit offset must be rejected by the range check and must not wrap around to a
    // position inside the reply.
    EXPECT_EQ(descriptor_text(reply, 0xFFFFFFFFu), "");
    // 0xE3 opens a three-byte UTF-8 sequence, but 'o' can't continue it. The bad byte becomes
    // U+FFFD, written EF BF BD, and the 'o' after it is kept.
    ByteList bad = {0, 'S', 0xE3, 'o', 0};
    EXPECT_EQ(descriptor_text(bad, 1), "S\xEF\xBF\xBDo");
}

TEST(BusNames, EveryValue) {
    // The position in this array is the bus number, so 7 is USB, 11 is SATA and 17 is NVMe. The
    // loop bound of 20 is the array's length; change both together.
    const char* expected[] = {"Outro", "SCSI",  "Outro", "ATA",     "Outro",   "Outro", "Outro",
                              "USB",   "RAID",  "Outro", "SAS",     "SATA",    "SD",    "Outro",
                              "Virtual", "Virtual", "Outro", "NVMe", "Outro", "Outro"};
    for (std::uint32_t bus = 0; bus < 20; ++bus) EXPECT_EQ(bus_name(bus), expected[bus]) << bus;
    EXPECT_EQ(bus_name(0x7F), "Outro");
    EXPECT_EQ(bus_name(0xFFFFFFFFu), "Outro");
}

// A vendor starting with "NVMe" is dropped, the remaining parts are joined with a blank, and the
// bus name is appended unless the text already contains it. So "ATA ST1000DM" on bus 11 gains "
// SATA", since "SATA" doesn't occur in it, while on bus 0 it gains nothing because "Outro" is
// never added. The vendor match is case-sensitive, as the "nvme" row shows. With no text at all
// the result is "Disco", without a bus name.
TEST(DiskModel, PartCases) {
    struct Case {
        fake::Descriptor descriptor;
        const char* model;
        const char* bus;
    };
    const Case cases[] = {
        {{"NVMe", "Samsung SSD 980", 17}, "Samsung SSD 980 NVMe", "NVMe"},
        {{"NVMe    ", "WD Blue SN570 NVMe", 17}, "WD Blue SN570 NVMe", "NVMe"},
        {{"", "SanDisk USB Cruzer", 7}, "SanDisk USB Cruzer", "USB"},
        {{"ATA", "ST1000DM", 0}, "ATA ST1000DM", "Outro"},
        {{"ATA", "ST1000DM", 11}, "ATA ST1000DM SATA", "SATA"},
        {{"ATA", "", 3}, "ATA ", "ATA"},  // trailing blank kept; "ATA" already occurs
        {{"Msft", "Virtual Disk", 14}, "Msft Virtual Disk", "Virtual"},
        {{"", "", 11}, "Disco", "SATA"},
        {{"  ", "  ", 8}, "Disco", "RAID"},
        {{"NVMeX", "Fast", 17}, "Fast NVMe", "NVMe"},  // first four bytes are NVMe
        {{"nvme", "Fast", 17}, "nvme Fast NVMe", "NVMe"},
    };
    for (const Case& c : cases) {
        const StorageReply s = parse_storage_descriptor(fake::storage_reply(c.descriptor));
        EXPECT_EQ(disk_model(s.model_text, s.bus_text), c.model) << c.descriptor.vendor << "|" << c.descriptor.product;
        EXPECT_EQ(s.bus_text, c.bus);
    }
    EXPECT_EQ(disk_model("", ""), "Disco");  // failed storage query
    // An empty bus text adds neither a name nor a trailing blank.
    EXPECT_EQ(disk_model("X", ""), "X");
}

TEST(Guids, FormattedUpperCaseAndZeroPadded) {
    const ByteList bytes = fake::guid_bytes("0000000A-000B-000C-0D0E-0F1011121314");
    EXPECT_EQ(format_guid(bytes, 0), "0000000A-000B-000C-0D0E-0F1011121314");
    // The first three GUID fields are stored little-endian and the last eight bytes in reading
    // order: 28 73 2A C1 prints as C12A7328, while BA 4B prints as BA4B.
    const ByteList raw = {0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11,
                          0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B};
    EXPECT_EQ(format_guid(raw, 0), "C12A7328-F81F-11D2-BA4B-00A0C93EC93B");
}

TEST(Guids, Kinds) {
    EXPECT_EQ(gpt_kind(fake::efi_type), PartitionKind::EfiSystem);
    EXPECT_EQ(gpt_kind(fake::reserved_type), PartitionKind::MicrosoftReserved);
    EXPECT_EQ(gpt_kind(fake::data_type), PartitionKind::BasicData);
    EXPECT_EQ(gpt_kind(fake::recovery_type), PartitionKind::Recovery);
    EXPECT_EQ(gpt_kind(fake::linux_type), PartitionKind::OtherKind);
    // gpt_kind doesn't fold case, so it depends on format_guid producing upper case. Changing the
    // case there would turn every known type into OtherKind.
    EXPECT_EQ(gpt_kind("c12a7328-f81f-11d2-ba4b-00a0c93ec93b"), PartitionKind::OtherKind);  // compared as formatted
}

TEST(LayoutReply, StyleAndCountThresholds) {
    const ByteList gpt = fake::gpt_layout({{MiB, MiB}});
    struct Case {
        std::size_t length;
        PartitionStyle style;
        std::size_t entries;
    };
    // The header takes 48 bytes and an entry 144, so the first entry is whole at 192. The style
    // needs 4 bytes; with 3 it reads as 0, which is the MBR value.
    const Case cases[] = {
        {192, PartitionStyle::Gpt, 1}, {191, PartitionStyle::Gpt, 0}, {8, PartitionStyle::Gpt, 0},
        {7, PartitionStyle::Gpt, 0},   {4, PartitionStyle::Gpt, 0},   {3, PartitionStyle::Mbr, 0},
        {0, PartitionStyle::Mbr, 0},
    };
    for (const Case& c : cases) {
        const LayoutReply layout = parse_drive_layout(first_bytes(gpt, c.length));
        EXPECT_EQ(layout.style, c.style) << c.length;
        EXPECT_EQ(layout.entries.size(), c.entries) << c.length;
    }
    EXPECT_EQ(parse_drive_layout(fake::layout_reply(2, {})).style, PartitionStyle::NotInitialized);
    // A style value that is neither 0 nor 1 is treated like 2, not initialized.
    EXPECT_EQ(parse_drive_layout(fake::layout_reply(7, {})).style, PartitionStyle::NotInitialized);
}

TEST(LayoutReply, CountBelowEightBytesIsZero) {
    // 7 bytes hold the style and three bytes of the count: no entry read, and
    // a count that says more than the reply holds stops at the last whole entry.
    ByteList three = fake::mbr_layout({{MiB, MiB}, {2 * MiB, MiB}, {3 * MiB, MiB}});
    EXPECT_EQ(parse_drive_layout(first_bytes(three, 7)).entries.size(), 0u);
    struct Case {
        std::size_t length;
        std::size_t entries;
    };
    // 48 + 3 * 144 and 192 + 144 * 2 are both 480, the full reply. One byte less leaves the third
    // entry incomplete, so two remain.
    const Case cases[] = {
        {48 + 3 * 144, 3}, {192 + 144 * 2, 3}, {192 + 144 * 2 - 1, 2}, {192 + 144, 2}, {192 + 144 - 1, 1},
        {192, 1},          {191, 0},           {48, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_drive_layout(first_bytes(three, c.length)).entries.size(), c.entries);
    // PartitionCount smaller than the entries present: only that many are read.
    EXPECT_EQ(parse_drive_layout(fake::layout_reply(0, {{MiB, MiB}, {2 * MiB, MiB}, {3 * MiB, MiB}}, 2)).entries.size(),
              2u);
    EXPECT_EQ(parse_drive_layout(fake::layout_reply(0, {{MiB, MiB}}, 0)).entries.size(), 0u);
    // The loop must be bounded by the reply's length as well as by the count, or this count would
    // read far past the single entry.
    EXPECT_EQ(parse_drive_layout(fake::layout_reply(0, {{MiB, MiB}}, 0xFFFFFFFFu)).entries.size(), 1u);
}

TEST(LayoutReply, MbrSkipsEmptyAndExtendedEntriesAndKeepsTheirIndices) {
    // The position in the reply decides the kind: indices 0 to 3 are primary, and 4 and above are
    // logical. Skipped entries still use up their index.
    const LayoutReply layout = parse_drive_layout(fake::mbr_layout({
        {.offset = MiB, .size = 100 * MiB, .mbr_type = 0x07, .boot = true},
        {.offset = 101 * MiB, .size = 100 * MiB, .mbr_type = 0x0C},
        {.offset = 201 * MiB, .size = 500 * MiB, .mbr_type = 0x0F},  // extended (LBA)
        {.offset = 0, .size = 0, .mbr_type = 0x00},                  // empty slot
        {.offset = 202 * MiB, .size = 100 * MiB, .mbr_type = 0x07},
        {.offset = 303 * MiB, .size = 100 * MiB, .mbr_type = 0x05},  // extended (CHS) link
        {.offset = 404 * MiB, .size = 100 * MiB, .mbr_type = 0x00},  // type 0 with a length
        {.offset = 505 * MiB, .size = 10 * MiB, .mbr_type = 0x83, .boot = true},
        {.offset = 600 * MiB, .size = 0, .mbr_type = 0x07},  // length 0
    }));
    // The entry at 202 MiB keeps index 4 although two before it were skipped. Renumbering would
    // make it index 2 and wrongly primary.
    const std::vector<LayoutEntry> expected = {
        {0, MiB, 100 * MiB, PartitionKind::Primary, true},
        {1, 101 * MiB, 100 * MiB, PartitionKind::Primary, false},
        {4, 202 * MiB, 100 * MiB, PartitionKind::Logical, false},
        {7, 505 * MiB, 10 * MiB, PartitionKind::Logical, true},
    };
    EXPECT_EQ(layout.style, PartitionStyle::Mbr);
    EXPECT_EQ(layout.entries, expected);
}

TEST(LayoutReply, GptKindsAndNoBootFlag) {
    const LayoutReply layout = parse_drive_layout(fake::gpt_layout({
        {.offset = MiB, .size = 100 * MiB, .gpt_type = fake::efi_type},
        {.offset = 101 * MiB, .size = 16 * MiB, .gpt_type = fake::reserved_type},
        {.offset = 117 * MiB, .size = 0, .gpt_type = fake::data_type},
        {.offset = 117 * MiB, .size = GiB, .gpt_type = fake::data_type},
        {.offset = 2 * GiB, .size = GiB, .gpt_type = fake::recovery_type},
        {.offset = 3 * GiB, .size = GiB, .gpt_type = fake::linux_type},
        // An all-zero type GUID is no skip on GPT, just an other kind.
        {.offset = 4 * GiB, .size = GiB, .gpt_type = "00000000-0000-0000-0000-000000000000"},
    }));
    // Index 2 is absent because its length is 0; that rule applies to GPT as well as MBR, and the
    // entries after it keep their numbers.
    const std::vector<LayoutEntry> expected = {
        {0, MiB, 100 * MiB, PartitionKind::EfiSystem, false},
        {1, 101 * MiB, 16 * MiB, PartitionKind::MicrosoftReserved, false},
        {3, 117 * MiB, GiB, PartitionKind::BasicData, false},
        {4, 2 * GiB, GiB, PartitionKind::Recovery, false},
        {5, 3 * GiB, GiB, PartitionKind::OtherKind, false},
        {6, 4 * GiB, GiB, PartitionKind::OtherKind, false},
    };
    EXPECT_EQ(layout.style, PartitionStyle::Gpt);
    EXPECT_EQ(layout.entries, expected);
}

TEST(LayoutReply, UninitialisedStyleReadsEntriesTheMbrWay) {
    const LayoutReply layout = parse_drive_layout(fake::layout_reply(2, {{.offset = MiB, .size = MiB, .boot = true}}));
    EXPECT_EQ(layout.style, PartitionStyle::NotInitialized);
    // ASSERT ends the test here on a mismatch, so the indexing below never touches an empty
    // vector.
    ASSERT_EQ(layout.entries.size(), 1u);
    EXPECT_EQ(layout.entries[0].kind, PartitionKind::Primary);
    EXPECT_TRUE(layout.entries[0].active);
}

TEST(VolumeExtents, LengthThresholds) {
    // Only the first of the two extents is reported, disk 3 at 5 GiB; the second one only makes
    // the reply longer.
    const ByteList full = fake::extents_reply({{3, 5 * GiB}, {4, 0}});
    struct Case {
        std::size_t length;
        bool found;
        std::uint32_t disk;
        std::uint64_t offset;
    };
    // Four bytes are enough to hold the count, and a nonzero count already yields an extent. The
    // disk number then needs 12 bytes and the offset 24, each reading as 0 until it fits, so
    // between 4 and 11 bytes the result is disk 0 at offset 0.
    const Case cases[] = {
        {56, true, 3, 5 * GiB}, {24, true, 3, 5 * GiB}, {23, true, 3, 0}, {12, true, 3, 0},
        {11, true, 0, 0},       {4, true, 0, 0},        {3, false, 0, 0}, {0, false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto extent = parse_volume_extents(first_bytes(full, c.length));
        ASSERT_EQ(extent.has_value(), c.found) << c.length;
        // Rows that expect no extent stop here, since reading through the empty optional would be
        // undefined.
        if (!extent) continue;
        EXPECT_EQ(extent->disk_number, c.disk) << c.length;
        EXPECT_EQ(extent->offset, c.offset) << c.length;
    }
    // A count of zero gives no extent, even though the count itself could be read.
    EXPECT_FALSE(parse_volume_extents(fake::extents_reply({})).has_value());
}

TEST(DriveLetters, FromPathNames) {
    using Paths = std::vector<std::string>;
    EXPECT_EQ(drive_letter_of_paths(Paths{"C:\\"}), 'C');
    EXPECT_EQ(drive_letter_of_paths(Paths{"e:\\"}), 'E');
    EXPECT_EQ(drive_letter_of_paths(Paths{}), std::nullopt);
    EXPECT_EQ(drive_letter_of_paths(Paths{"C:\\Montagens\\Dados\\"}), std::nullopt);  // folder only
    // Any of the paths that is a drive root gives the letter, not only the first.
    EXPECT_EQ(drive_letter_of_paths(Paths{"C:\\Montagens\\Dados\\", "F:\\"}), 'F');
    // With several roots, the first in list order wins.
    EXPECT_EQ(drive_letter_of_paths(Paths{"G:\\", "H:\\"}), 'G');
    // A drive root is exactly a letter, a colon and one backslash. A missing or forward slash, a
    // second letter or a doubled backslash all disqualify the path.
    EXPECT_EQ(drive_letter_of_paths(Paths{"C:", "C:/", "CC:\\", "C:\\\\"}), std::nullopt);
    EXPECT_EQ(drive_letter_of_paths(Paths{"\xC3\xA9:\\"}), std::nullopt);  // not one ASCII character
}

TEST(BootLetter, FromSystemDrive) {
    // An unset variable and an empty one both fall back to C.
    EXPECT_EQ(boot_letter(std::nullopt), U'C');
    EXPECT_EQ(boot_letter(std::string()), U'C');
    EXPECT_EQ(boot_letter(std::string("d:")), U'D');
    EXPECT_EQ(boot_letter(std::string("E:")), U'E');
    // The first character is decoded from UTF-8 as a whole, so the two bytes C3 A9 become U+00E9.
    // Only ASCII letters are shown to be upper-cased; this one comes back unchanged.
    EXPECT_EQ(boot_letter(std::string("\xC3\xA9:")), U'\u00E9');  // matches no drive letter
}

}  // namespace
}  // namespace halvorine
