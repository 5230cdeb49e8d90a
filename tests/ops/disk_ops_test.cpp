/*
 * Checks the operations that act on whole disks or copy between them, all through apply_operation,
 * which edits the disk list in place and returns an error text, or no value when it accepts. The
 * ApplyDiskRules tests are tables of operation, disk layout and expected answer, and they also fix
 * which error wins when several could apply. The ApplyDiskEdits tests apply accepted operations
 * and inspect the offsets, sizes, kinds and flags left behind. Layouts come from builder
 * functions, so a test can start again from an unedited list after an operation has changed one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disks/free_areas.h"
#include "ops/apply.h"
#include "ops/fixtures.h"

namespace halvorine {
namespace {

using namespace halvorine::test;
using K = PartitionKind;

// No error text means that the operation was accepted, so an empty optional is the success value
// throughout.
const std::optional<std::string> accepted = std::nullopt;
const std::string windows_disk = "Este disco contém o Windows em execução. A operação foi bloqueada.";
const std::string windows_partition = "Esta partição é usada pelo Windows em execução e não pode ser alterada assim.";
const std::string no_partitions = "O disco não tem partições.";
const std::string already_aligned = "Todas as partições já estão alinhadas.";
const std::string does_not_fit = "Os dados não cabem no disco de destino.";

// Disk 6 of 5 MiB: too small for any free area, so its list is empty.
std::vector<Disk> lab_with_bare_disk() {
    // Number 6 is the number that the bare-disk cases below refer to.
    std::vector<Disk> disks = lab_disks();
    disks.push_back(make_disk(6, 5 * MiB, PartitionStyle::Gpt, {}));
    return disks;
}

// Disk 0: GPT with a reserved entry and four others; disk 1: the same with a fifth.
std::vector<Disk> gpt_for_mbr() {
    // Converting to MBR drops the reserved entry, so this list of five leaves four partitions,
    // exactly the MBR limit. The kinds are mixed to show that each of them ends up as a primary
    // partition.
    std::vector<Partition> four = {Entry(1, MiB, 16 * MiB, "", K::MicrosoftReserved), Entry(2, GiB, GiB, "FAT32", K::EfiSystem),
                                   Entry(3, 2 * GiB, GiB), Entry(4, 3 * GiB, GiB, "NTFS", K::Recovery),
                                   Entry(5, 4 * GiB, GiB, "", K::OtherKind)};
    std::vector<Partition> five = four;
    // One more makes five after the reserved entry is dropped, which is the smallest count that
    // must be refused.
    five.push_back(Entry(6, 5 * GiB, GiB));
    // Disks 2 and 3 differ by a single byte to test both sides of the 2 TiB limit. Disk 4 holds a
    // boot volume and a logical partition for the opposite conversion.
    return {make_disk(0, 100 * GiB, PartitionStyle::Gpt, four), make_disk(1, 100 * GiB, PartitionStyle::Gpt, five),
            make_disk(2, 2 * TiB, PartitionStyle::Gpt, {Entry(7, MiB, GiB)}),
            make_disk(3, 2 * TiB + 1, PartitionStyle::Gpt, {Entry(8, MiB, GiB)}),
            make_disk(4, 100 * GiB, PartitionStyle::Mbr,
                      {Entry(9, MiB, GiB, "NTFS", K::Primary).boot(), Entry(10, 2 * GiB, GiB, "NTFS", K::Logical)})};
}

// Disk 0: misaligned entries; disk 1: a misaligned boot volume; disk 2: only a
// misaligned reserved entry; disk 3: an aligned boot volume and a misaligned data
// entry; disk 4: an entry too small to align; disk 5: empty.
std::vector<Disk> misaligned() {
    // Alignment means starting on a whole MiB. Entry 1 starts 512 bytes late and must move to 2
    // MiB, and entry 3 moves from 40 MiB + 4096 to 41 MiB. Entry 8 would have to move by 4096
    // bytes, which is its whole size.
    return {make_disk(0, 100 * GiB, PartitionStyle::Gpt,
                      {Entry(1, MiB + 512, 10 * MiB), Entry(2, 20 * MiB, 10 * MiB), Entry(3, 40 * MiB + 4096, 10 * MiB)}),
            make_disk(1, 100 * GiB, PartitionStyle::Gpt, {Entry(4, MiB + 512, 10 * GiB).boot()}),
            make_disk(2, 100 * GiB, PartitionStyle::Gpt, {Entry(5, 17 * KiB, 16 * MiB, "", K::MicrosoftReserved)}),
            make_disk(3, 100 * GiB, PartitionStyle::Gpt, {Entry(6, MiB, GiB).boot(), Entry(7, 2 * GiB + 512, GiB)}),
            make_disk(4, 100 * GiB, PartitionStyle::Gpt, {Entry(8, 2 * MiB - 4096, 4096), Entry(9, 10 * MiB, GiB)}),
            make_disk(5, 4 * MiB, PartitionStyle::Gpt, {})};
}

// Disk 0: 100 MiB and 300 MiB partitions; disk 1: an empty 500 MiB disk;
// disk 2: three 10 MiB partitions of unknown use; disk 3: an empty 4 MiB disk;
// disk 4: two partitions of no bytes; disk 5: a 10 GiB disk with an old partition.
std::vector<Disk> copy_fixture() {
    // Disk 0 has a gap between 101 and 200 MiB, which tells a packed copy from one that keeps
    // offsets. Its second partition ends at 500 MiB, the full size of disk 1, so that copy needs
    // fitting. Disks 1 and 5 are MBR so that a change of style can be seen.
    return {make_disk(0, GiB, PartitionStyle::Gpt,
                      {Entry(1, MiB, 100 * MiB).used(50 * MiB).letter('P'), Entry(2, 200 * MiB, 300 * MiB).used(MiB)}),
            make_disk(1, 500 * MiB, PartitionStyle::Mbr, {}),
            make_disk(2, GiB, PartitionStyle::Gpt,
                      {Entry(3, MiB, 10 * MiB), Entry(4, 11 * MiB, 10 * MiB), Entry(5, 21 * MiB, 10 * MiB)}),
            make_disk(3, 4 * MiB, PartitionStyle::Gpt, {}),
            make_disk(4, GiB, PartitionStyle::Gpt, {Entry(6, MiB, 0), Entry(7, 2 * MiB, 0)}),
            make_disk(5, 10 * GiB, PartitionStyle::Mbr, {Entry(8, MiB, GiB, "NTFS", K::Primary)})};
}

std::vector<Disk> copy_fixture_heavy_first() {
    std::vector<Disk> disks = copy_fixture();
    // Fitting disk 0 onto disk 1 gives the first partition 124 MiB, too little for 200 MiB of
    // data. All the data together, 201 MiB, would fit on the target, so this is refused only if
    // each partition is checked by itself.
    disks[0].partitions[0].used = 200 * MiB;
    return disks;
}

// Deleting needs at least one real partition, and a free area does not count as one. Wiping acts
// on the disk itself, so it is accepted on the same disks 3 and 6 that deletion refuses. Both are
// blocked on the Windows disk.
TEST(ApplyDiskRules, DeleteAllAndWipeDisk) {
    run_cases({
        {"missing disk", DeleteAllPartitions{.disk = 9}, lab_disks, "Disco não encontrado."},
        {"empty list", DeleteAllPartitions{.disk = 6}, lab_with_bare_disk, no_partitions},
        {"only free areas", DeleteAllPartitions{.disk = 3}, lab_disks, no_partitions},
        {"the Windows disk", DeleteAllPartitions{.disk = 5}, lab_disks, windows_disk},
        {"delete all", DeleteAllPartitions{.disk = 0}, lab_disks, accepted},
        {"wipe missing disk", WipeDisk{.disk = 9}, lab_disks, "Disco não encontrado."},
        {"wipe the Windows disk", WipeDisk{.disk = 5, .method = WipeMethod::Ones}, lab_disks, windows_disk},
        {"wipe a disk without partitions", WipeDisk{.disk = 3}, lab_disks, accepted},
        {"wipe a bare disk", WipeDisk{.disk = 6}, lab_with_bare_disk, accepted},
        {"wipe", WipeDisk{.disk = 1}, lab_disks, accepted},
    });
}

// The style check comes before the Windows check: disk 5 is already GPT, so asking for GPT reports
// the format and only asking for MBR reports Windows. A disk with a boot volume may still go from
// MBR to GPT.
TEST(ApplyDiskRules, ConvertDisk) {
    const auto to = [](std::uint32_t disk, PartitionStyle style) { return ConvertDisk{.disk = disk, .target_style = style}; };
    const auto mbr = PartitionStyle::Mbr;
    const auto gpt = PartitionStyle::Gpt;
    run_cases({
        {"missing disk", to(9, mbr), lab_disks, "Disco não encontrado."},
        {"same style first", to(5, gpt), lab_disks, "O disco já usa este formato."},
        {"same style MBR", to(1, mbr), lab_disks, "O disco já usa este formato."},
        {"Windows disk to MBR", to(5, mbr), lab_disks, windows_disk},
        {"reserved plus four", to(0, mbr), gpt_for_mbr, accepted},
        {"five", to(1, mbr), gpt_for_mbr, "Há mais de 4 partições; não cabem em MBR."},
        {"exactly 2 TiB", to(2, mbr), gpt_for_mbr, accepted},
        {"a byte more", to(3, mbr), gpt_for_mbr, "MBR não suporta discos maiores que 2 TB."},
        {"Windows MBR disk to GPT", to(4, gpt), gpt_for_mbr, accepted},
        {"uninitialised to GPT", to(3, gpt), lab_disks, accepted},
    });
}

// A boot volume blocks the operation only when it would itself have to move, so disk 3 is accepted
// although it holds one. Misaligned reserved entries are ignored, and with nothing left to move
// the answer is that all is aligned.
TEST(ApplyDiskRules, AlignPartitions) {
    run_cases({
        {"missing disk", AlignPartitions{.disk = 9}, misaligned, "Disco não encontrado."},
        {"empty list", AlignPartitions{.disk = 5}, misaligned, already_aligned},
        {"misaligned entries", AlignPartitions{.disk = 0}, misaligned, accepted},
        {"misaligned boot volume", AlignPartitions{.disk = 1}, misaligned, windows_partition},
        {"only reserved misaligned", AlignPartitions{.disk = 2}, misaligned, already_aligned},
        {"aligned boot volume", AlignPartitions{.disk = 3}, misaligned, accepted},
        {"aligned already", AlignPartitions{.disk = 4}, lab_disks, already_aligned},
        // An entry no larger than its shift would vanish; it stays and moves nothing.
        {"too small to align", AlignPartitions{.disk = 4}, misaligned, already_aligned},
    });
}

// The source is looked up before the target, and free areas are refused as sources. Partition 10
// holds 10 GiB of data, yet a 10 GiB target is too small: the required size includes a margin and
// reads 10.01 GB. The "past the end" case would end at 490 + 20 = 510 GiB. A running boot volume
// may be copied, even to its own disk, because copying leaves the source as it was.
TEST(ApplyDiskRules, CopyPartition) {
    const auto copy = [](std::uint64_t id, std::uint32_t from, std::uint32_t to, std::uint64_t offset, std::uint64_t size) {
        return CopyPartition{.source_id = id, .new_id = 1000, .target_offset = offset, .target_size = size,
                             .source_disk = from, .target_disk = to};
    };
    run_cases({
        {"missing source disk", copy(10, 9, 0, lab_free_tail_0, GiB), lab_disks, "Disco não encontrado."},
        {"missing source", copy(99, 0, 0, lab_free_tail_0, GiB), lab_disks, "Partição não encontrada."},
        {"free source", copy(free_area_id(0, lab_free_tail_0), 0, 0, lab_free_tail_0, GiB), lab_disks,
         "Selecione uma partição de origem."},
        {"too small", copy(10, 0, 1, lab_free_tail_1, 10 * GiB), lab_disks, "O destino precisa ter pelo menos 10.01 GB."},
        {"missing target disk", copy(10, 0, 9, MiB, 20 * GiB), lab_disks, "Disco não encontrado."},
        {"full MBR target", copy(10, 0, 4, MiB + 40 * GiB, 20 * GiB), lab_disks,
         "Um disco MBR aceita no máximo 4 partições primárias."},
        {"MBR target with logicals", copy(10, 0, 2, 4 * MiB + 50 * GiB, 20 * GiB), lab_disks,
         "Um disco MBR aceita no máximo 4 partições primárias."},
        {"uninitialised target", copy(10, 0, 3, MiB, 20 * GiB), lab_disks, "Inicialize o disco como GPT ou MBR primeiro."},
        {"over a partition", copy(10, 0, 1, MiB, 20 * GiB), lab_disks, "A área escolhida não está livre."},
        {"past the end", copy(10, 0, 1, 490 * GiB, 20 * GiB), lab_disks, "A área escolhida fica fora do disco."},
        {"into MBR", copy(10, 0, 1, lab_free_tail_1, 20 * GiB), lab_disks, accepted},
        {"boot volume onto its own disk", copy(52, 5, 5, lab_free_tail_5, 20 * GiB), lab_disks, accepted},
    });
}

// Equal numbers are refused before either disk is looked up, so 9 to 9 reports the clash and not a
// missing disk. The Windows disk may be the source but not the target, since the target loses its
// contents.
TEST(ApplyDiskRules, CopyDisk) {
    const auto copy = [](std::uint32_t from, std::uint32_t to, bool fit) {
        return CopyDisk{.first_new_id = 1000, .source_disk = from, .target_disk = to, .fit_to_disk = fit};
    };
    // The tiny target of 4 MiB has 2 MiB to use after one is kept at each end, while three copies
    // at the 1 MiB minimum need 3 MiB.
    run_cases({
        {"same disk, even a missing one", copy(9, 9, false), lab_disks, "Origem e destino precisam ser discos diferentes."},
        {"missing source", copy(9, 0, false), lab_disks, "Disco não encontrado."},
        {"missing target", copy(0, 9, false), lab_disks, "Disco não encontrado."},
        {"onto the Windows disk", copy(0, 5, true), lab_disks, windows_disk},
        {"from an empty disk", copy(3, 0, true), lab_disks, "O disco de origem não tem partições."},
        {"from the Windows disk", copy(5, 3, false), lab_disks, accepted},
        {"too small without fit", copy(0, 1, false), copy_fixture,
         "O disco de destino é pequeno demais. Use \"Ajustar ao disco\"."},
        {"fit", copy(0, 1, true), copy_fixture, accepted},
        {"fit, data too large", copy(0, 1, true), copy_fixture_heavy_first, does_not_fit},
        {"larger target keeps the layout", copy(0, 5, false), copy_fixture, accepted},
        // Every copy takes at least 1 MiB, so a tiny target cannot hold three.
        {"fit past the end", copy(2, 3, true), copy_fixture, does_not_fit},
        {"sources of no bytes", copy(4, 5, true), copy_fixture, accepted},
    });
}

// What the accepted operations leave behind.

TEST(ApplyDiskEdits, EmptiedDisksGetOneFreeArea) {
    // Both operations must leave the same result. The disks are built inside the loop because the
    // first operation empties the list it is given.
    for (const Operation& op : {Operation{DeleteAllPartitions{.disk = 0}}, Operation{WipeDisk{.disk = 0}}}) {
        std::vector<Disk> disks = lab_disks();
        ASSERT_EQ(apply_operation(op, disks), accepted);
        ASSERT_EQ(disks[0].partitions.size(), 1u);
        EXPECT_TRUE(is_free_area(disks[0].partitions[0]));
        // One MiB stays unused at each end of the 200 GiB disk, hence the 2 MiB less.
        EXPECT_EQ(disks[0].partitions[0].size, 200 * GiB - 2 * MiB);
    }
}

// Kinds belong to a partition style, so a conversion has to rename them: EFI, recovery and other
// kinds turn into Primary on MBR, and Primary and Logical turn into BasicData on GPT.
TEST(ApplyDiskEdits, ConvertRenamesKinds) {
    std::vector<Disk> disks = gpt_for_mbr();
    ASSERT_EQ(apply_operation(ConvertDisk{.disk = 0, .target_style = PartitionStyle::Mbr}, disks), accepted);
    EXPECT_EQ(disks[0].style, PartitionStyle::Mbr);
    const std::vector<Partition> converted = real_entries(disks[0]);
    ASSERT_EQ(converted.size(), 4u);
    for (const Partition& p : converted) EXPECT_EQ(p.kind, K::Primary) << p.id;
    EXPECT_EQ(converted[0].id, 2u);  // the reserved entry is gone

    // The same list can be used again, because the first conversion touched only disk 0.
    ASSERT_EQ(apply_operation(ConvertDisk{.disk = 4, .target_style = PartitionStyle::Gpt}, disks), accepted);
    const std::vector<Partition> back = real_entries(disks[4]);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].kind, K::BasicData);
    EXPECT_EQ(back[1].kind, K::BasicData);
    // The boot flag must survive the conversion, as the later Windows checks depend on it.
    EXPECT_TRUE(back[0].is_boot_volume);
}

// Only the start moves, forward to the next whole MiB, and the size shrinks by the same amount so
// that the end stays put and no neighbour can be overrun.
TEST(ApplyDiskEdits, AlignKeepsEveryEnd) {
    std::vector<Disk> disks = misaligned();
    ASSERT_EQ(apply_operation(AlignPartitions{.disk = 0}, disks), accepted);
    const Partition first = *entry_with_id(disks, 0, 1);
    EXPECT_EQ(first.offset, 2 * MiB);
    // The start moves by 1 MiB - 512 bytes, so 10 MiB becomes 9 MiB + 512 and the end remains at
    // 11 MiB + 512.
    EXPECT_EQ(first.size, 9 * MiB + 512);
    // Comparing the whole entry shows that a partition already on a boundary keeps every field.
    EXPECT_EQ(*entry_with_id(disks, 0, 2), Partition(Entry(2, 20 * MiB, 10 * MiB)));
    EXPECT_EQ(entry_with_id(disks, 0, 3)->offset, 41 * MiB);
    EXPECT_EQ(entry_with_id(disks, 0, 3)->size, 10 * MiB - (MiB - 4096));

    // An entry too small to align stays whole while its neighbour moves.
    disks = misaligned();
    // Without this extra entry disk 4 has nothing that can move and the operation would be
    // refused. One byte past 2 GiB is enough to send it to the next MiB.
    disks[4].partitions.push_back(Entry(10, 2 * GiB + 1, GiB));
    ASSERT_EQ(apply_operation(AlignPartitions{.disk = 4}, disks), accepted);
    EXPECT_EQ(*entry_with_id(disks, 4, 8), Partition(Entry(8, 2 * MiB - 4096, 4096)));
    EXPECT_EQ(entry_with_id(disks, 4, 10)->offset, 2 * GiB + MiB);
}

// A copy keeps its label and used size but takes its id, offset and size from the operation. The
// letter is dropped.
TEST(ApplyDiskEdits, CopyPartitionDropsLetterAndFlags) {
    std::vector<Disk> disks = lab_disks();
    ASSERT_EQ(apply_operation(CopyPartition{.source_id = 10, .new_id = 1000, .target_offset = lab_free_tail_1,
                                            .target_size = 20 * GiB, .source_disk = 0, .target_disk = 1},
                              disks),
              accepted);
    const Partition onto_mbr = *entry_with_id(disks, 1, 1000);
    // The kind follows the style of the target disk, and disk 1 is MBR.
    EXPECT_EQ(onto_mbr.kind, K::Primary);
    EXPECT_FALSE(onto_mbr.letter);
    EXPECT_EQ(onto_mbr.label, "Dados");
    EXPECT_EQ(onto_mbr.used, std::optional<std::uint64_t>(10 * GiB));
    EXPECT_EQ(onto_mbr.offset, lab_free_tail_1);
    EXPECT_EQ(onto_mbr.size, 20 * GiB);

    // This copy goes onto the source's own GPT disk, so the EFI kind can stay. The system and
    // active flags are not carried over and remain with entry 50.
    ASSERT_EQ(apply_operation(CopyPartition{.source_id = 50, .new_id = 1001, .target_offset = lab_free_tail_5,
                                            .target_size = 100 * MiB, .source_disk = 5, .target_disk = 5},
                              disks),
              accepted);
    const Partition efi = *entry_with_id(disks, 5, 1001);
    EXPECT_EQ(efi.kind, K::EfiSystem);
    EXPECT_FALSE(efi.is_system_partition);
    EXPECT_FALSE(efi.active);
    EXPECT_TRUE(entry_with_id(disks, 5, 50)->is_system_partition);  // the source is untouched
}

TEST(ApplyDiskEdits, CopyDiskFitScalesAndPacks) {
    std::vector<Disk> disks = copy_fixture();
    ASSERT_EQ(apply_operation(CopyDisk{.first_new_id = 1000, .source_disk = 0, .target_disk = 1, .fit_to_disk = true},
                              disks),
              accepted);
    const std::vector<Partition> copies = real_entries(disks[1]);
    ASSERT_EQ(copies.size(), 2u);
    // The target takes the style of the source; disk 1 was MBR before.
    EXPECT_EQ(disks[1].style, PartitionStyle::Gpt);
    EXPECT_EQ(copies[0].id, 1000u);
    EXPECT_EQ(copies[0].offset, MiB);
    // Disk 1 offers 500 - 2 = 498 MiB for 400 MiB of partitions, a scale of 1.245. The first
    // becomes 124.5 MiB, rounded down to 124.
    EXPECT_EQ(copies[0].size, 124 * MiB);
    EXPECT_FALSE(copies[0].letter);
    EXPECT_EQ(copies[0].kind, K::BasicData);
    EXPECT_EQ(copies[1].id, 1001u);
    // Copies are packed with no gap: 1 + 124 = 125 MiB, although the source leaves a gap here.
    EXPECT_EQ(copies[1].offset, 125 * MiB);
    // 300 MiB scales to 373.5 and rounds down to 373. The last copy then ends at 498 MiB, inside
    // the 499 MiB limit; rounding up could overrun it.
    EXPECT_EQ(copies[1].size, 373 * MiB);
}

// Without fitting, offsets and sizes are carried over unchanged, gap included, and the extra space
// of the larger target is left free.
TEST(ApplyDiskEdits, CopyDiskWithoutFitKeepsTheLayout) {
    std::vector<Disk> disks = copy_fixture();
    ASSERT_EQ(apply_operation(CopyDisk{.first_new_id = 1000, .source_disk = 0, .target_disk = 5}, disks), accepted);
    const std::vector<Partition> copies = real_entries(disks[5]);
    ASSERT_EQ(copies.size(), 2u);  // the old partition is gone
    EXPECT_EQ(disks[5].style, PartitionStyle::Gpt);
    EXPECT_EQ(copies[0].offset, MiB);
    EXPECT_EQ(copies[0].size, 100 * MiB);
    EXPECT_EQ(copies[1].offset, 200 * MiB);
    EXPECT_EQ(copies[1].size, 300 * MiB);
    EXPECT_EQ(copies[1].id, 1001u);

    // Sources of no bytes: an undefined scale gives 0, which becomes 1 MiB each.
    disks = copy_fixture();
    ASSERT_EQ(apply_operation(CopyDisk{.first_new_id = 1, .source_disk = 4, .target_disk = 5, .fit_to_disk = true}, disks),
              accepted);
    // The first copy fills 1 to 2 MiB, so the second starts at 2 MiB.
    const std::vector<Partition> tiny = real_entries(disks[5]);
    ASSERT_EQ(tiny.size(), 2u);
    EXPECT_EQ(tiny[0].size, MiB);
    EXPECT_EQ(tiny[1].offset, 2 * MiB);
}

// Windows still runs from disk 5 after the copy, so none of the copies may carry its flags, even
// with migrate_system set. Disk 3 starts uninitialised and takes the GPT style of the source.
TEST(ApplyDiskEdits, MigratingTheSystemCopiesNoWindowsFlag) {
    std::vector<Disk> disks = lab_disks();
    ASSERT_EQ(apply_operation(CopyDisk{.first_new_id = 1000, .source_disk = 5, .target_disk = 3, .migrate_system = true},
                              disks),
              accepted);
    const Disk& target = disk_numbered(disks, 3);
    EXPECT_EQ(target.style, PartitionStyle::Gpt);
    const std::vector<Partition> copies = real_entries(target);
    ASSERT_EQ(copies.size(), 3u);
    for (const Partition& p : copies) {
        EXPECT_FALSE(has_windows_flag(p)) << p.id;
        EXPECT_FALSE(p.active) << p.id;
        EXPECT_FALSE(p.letter) << p.id;
    }
    // The used size is still copied, here 10 GiB for the third partition.
    EXPECT_EQ(copies[2].used, std::optional<std::uint64_t>(10 * GiB));
}

}  // namespace
}  // namespace halvorine
