/*
 * Checks apply_operation, which edits a list of disks in place and returns either nothing or the
 * Portuguese message of the rule that refused. The ApplyPartitionRules tests hand tables to
 * run_cases; each case has a name, an operation, a function that builds the disks, and the
 * expected result. The ApplyPartitionEdits tests call apply_operation directly and inspect what it
 * left behind, often with several operations in a row on one list. The last two tests cover the
 * call as a whole: a refusal leaves the list unchanged, and a success derives the free areas of
 * every disk again.
 */
#include "ops/apply.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "disks/free_areas.h"
#include "ops/fixtures.h"

namespace halvorine {
namespace {

using namespace halvorine::test;
using K = PartitionKind;

// Used for sizes so large that adding an offset passes 64 bits. A check that compared the wrapped
// sum would accept them.
constexpr std::uint64_t max64 = std::numeric_limits<std::uint64_t>::max();
// The result of a successful call. Any refusal carries a message instead, so comparing against
// this also prints the unexpected message when a test fails.
const std::optional<std::string> accepted = std::nullopt;

// The id of a free area is computed from the disk number and the offset where the area starts. It
// therefore stays the same while that start stays put, even if other partitions change, and
// disappears once the area is filled or starts elsewhere.
constexpr std::uint64_t gap_after_e = free_area_id(0, lab_free_after_e);
constexpr std::uint64_t gap_before_14 = free_area_id(0, lab_free_before_14);
constexpr std::uint64_t tail_0 = free_area_id(0, lab_free_tail_0);
constexpr std::uint64_t tail_1 = free_area_id(1, lab_free_tail_1);
constexpr std::uint64_t tail_5 = free_area_id(5, lab_free_tail_5);

// The lab with D:'s file system written in lower case, as some systems report it.
std::vector<Disk> lab_lowercase_ntfs() {
    // Entry 0 of disk 0 is the partition with id 10. Only its file-system name differs from the
    // normal lab, so a different answer for the same operation comes from the spelling alone.
    std::vector<Disk> disks = lab_disks();
    disks[0].partitions[0].file_system = "ntfs";
    return disks;
}

// The lab's D: (id 10) starts at 1 MiB, is 100 GiB long and has 10 GiB in use. The exFAT partition
// (id 11) follows directly with 10 GiB, and a gap of 1 GiB comes after it. The limits in the cases
// are built from these numbers.
TEST(ApplyPartitionRules, ResizeMove) {
    // The minimum is the used space plus 8 MiB, here 10.0078 GiB, shown as 10.01 GB. A file system
    // that cannot shrink has its whole size as the minimum, hence 10.00 GB for exFAT. Growing
    // exFAT by 512 MiB would fit the gap, so the file-system rule answers; growing to 12 GiB does
    // not fit, and the range check answers first. In "end wraps", MiB + (max64 - MiB + 2) comes
    // out as 1, which looks like a valid end unless the check avoids the sum.
    run_cases({
        {"missing disk", ResizeMove{.id = 10, .new_offset = MiB, .new_size = GiB, .disk = 9}, lab_disks,
         "Disco não encontrado."},
        {"missing entry", ResizeMove{.id = 99, .new_offset = MiB, .new_size = GiB, .disk = 0}, lab_disks,
         "Partição não encontrada."},
        {"free area", ResizeMove{.id = tail_5, .new_offset = lab_free_tail_5, .new_size = GiB, .disk = 5}, lab_disks,
         "Selecione uma partição."},
        {"boot volume grows in place", ResizeMove{.id = 52, .new_offset = 133 * MiB, .new_size = 40 * GiB, .disk = 5},
         lab_disks, accepted},
        {"boot volume moves", ResizeMove{.id = 52, .new_offset = 134 * MiB, .new_size = 30 * GiB, .disk = 5}, lab_disks,
         "Não é possível mover uma partição em uso pelo Windows."},
        {"below the minimum", ResizeMove{.id = 10, .new_offset = MiB, .new_size = 10 * GiB, .disk = 0}, lab_disks,
         "O tamanho mínimo é 10.01 GB."},
        {"at the minimum", ResizeMove{.id = 10, .new_offset = MiB, .new_size = 10 * GiB + 8 * MiB, .disk = 0}, lab_disks,
         accepted},
        {"into the next partition", ResizeMove{.id = 10, .new_offset = MiB, .new_size = 100 * GiB + 1, .disk = 0},
         lab_disks, "Não há espaço livre adjacente suficiente."},
        {"into the first MiB", ResizeMove{.id = 10, .new_offset = MiB - 512, .new_size = 100 * GiB, .disk = 0}, lab_disks,
         "Não há espaço livre adjacente suficiente."},
        // A size that wraps the end to a small value must not pass the range check.
        {"end wraps", ResizeMove{.id = 10, .new_offset = MiB, .new_size = max64 - MiB + 2, .disk = 0}, lab_disks,
         "Não há espaço livre adjacente suficiente."},
        {"exFAT shrinks", ResizeMove{.id = 11, .new_offset = MiB + 100 * GiB, .new_size = 5 * GiB, .disk = 0}, lab_disks,
         "O tamanho mínimo é 10.00 GB."},
        {"exFAT moves", ResizeMove{.id = 11, .new_offset = 513 * MiB + 100 * GiB, .new_size = 10 * GiB, .disk = 0},
         lab_disks, accepted},
        {"exFAT grows", ResizeMove{.id = 11, .new_offset = MiB + 100 * GiB, .new_size = 10 * GiB + 512 * MiB, .disk = 0},
         lab_disks, "Este sistema de arquivos não pode ser redimensionado."},
        {"exFAT grows past the range", ResizeMove{.id = 11, .new_offset = MiB + 100 * GiB, .new_size = 12 * GiB, .disk = 0},
         lab_disks, "Não há espaço livre adjacente suficiente."},
        // Only the exact names count as shrinkable.
        {"lower-case ntfs shrinks", ResizeMove{.id = 10, .new_offset = MiB, .new_size = 50 * GiB, .disk = 0},
         lab_lowercase_ntfs, "O tamanho mínimo é 100.00 GB."},
    });
}

// Several cases break more than one rule on purpose. The message then shows which check runs
// first, so changing the order of the checks breaks these tests even if each rule still works.
TEST(ApplyPartitionRules, CreatePartition) {
    // The id 1000 is not used by any lab partition, so the new entry cannot be confused with an
    // existing one.
    const auto create = [](std::uint32_t disk, std::uint64_t offset, std::uint64_t size) {
        return CreatePartition{.new_id = 1000, .offset = offset, .size = size, .disk = disk};
    };
    // Disk 9 does not exist, yet the letter is what gets refused: letters are checked across the
    // whole list before the disk is looked up. The label case below shows the same for labels.
    CreatePartition letter_on_missing_disk = create(9, MiB, GiB);
    letter_on_missing_disk.letter = 'C';
    CreatePartition label_on_missing_disk = create(9, MiB, GiB);
    label_on_missing_disk.label = "a:b";
    // The gap is large enough for 32 MiB, so the refusal can only come from the FAT32 minimum of
    // 33 MiB.
    CreatePartition small_fat = create(0, lab_free_after_e, 32 * MiB);
    small_fat.file_system = FileSystemKind::Fat32;
    // Disk 2 has three primaries plus logicals. Another primary at this same offset is refused,
    // because the area holding the logicals counts as the fourth, while a logical needs no primary
    // slot.
    CreatePartition logical = create(2, 4 * MiB + 50 * GiB, GiB);
    logical.logical = true;
    // Asking for a logical partition does not get round the need for a partition style: a disk
    // without one is refused either way.
    CreatePartition logical_uninitialised = create(3, MiB, GiB);
    logical_uninitialised.logical = true;
    // Disk 1 still takes a fourth primary, which marks the exact limit against the refusal on disk
    // 4. "Past the end" asks for 199 + 2 = 201 GiB on a disk of 200. In "end wraps" the offset
    // plus the size passes 64 bits and would come out as MiB - 1, inside the disk, so the check
    // must not rely on the plain sum.
    run_cases({
        {"letter in use, even on a missing disk", letter_on_missing_disk, lab_disks, "A letra C: já está em uso."},
        {"label before the disk", label_on_missing_disk, lab_disks, "O rótulo contém caracteres não permitidos."},
        {"size before the disk", small_fat, lab_disks, "FAT32 precisa de pelo menos 33.00 MB."},
        {"missing disk", create(9, MiB, GiB), lab_disks, "Disco não encontrado."},
        {"uninitialised disk", logical_uninitialised, lab_disks, "Inicialize o disco como GPT ou MBR primeiro."},
        {"four primaries", create(4, MiB + 40 * GiB, GiB), lab_disks,
         "Um disco MBR aceita no máximo 4 partições primárias."},
        {"three primaries and logicals", create(2, 4 * MiB + 50 * GiB, GiB), lab_disks,
         "Um disco MBR aceita no máximo 4 partições primárias."},
        {"a logical beside them", logical, lab_disks, accepted},
        {"fourth primary", create(1, lab_free_tail_1, GiB), lab_disks, accepted},
        {"past the end", create(0, 199 * GiB, 2 * GiB), lab_disks, "A área escolhida fica fora do disco."},
        {"over a partition", create(0, 50 * GiB, GiB), lab_disks, "A área escolhida não está livre."},
        {"the whole gap", create(0, lab_free_after_e, GiB), lab_disks, accepted},
        {"end wraps", create(0, lab_free_tail_0, max64 - lab_free_tail_0 + MiB), lab_disks,
         "A área escolhida fica fora do disco."},
    });
}

TEST(ApplyPartitionRules, DeleteFormatAndLetter) {
    // Twelve characters, one more than FAT32 accepts, on a partition that could otherwise be
    // formatted.
    FormatPartition long_label{.label = "abcdefghijkl", .id = 10, .disk = 0, .file_system = FileSystemKind::Fat32};
    // The rules for special partitions differ by operation. The reserved partition (51) can be
    // deleted, but neither formatted nor given a letter; the system partition (50) cannot be
    // deleted but may get a letter; the boot volume (52) keeps its letter, and removing it is
    // refused as well. A letter counts as used even when the partition asking for it is the one
    // that has it. As with creation, the letter is checked before the disk is looked up.
    run_cases({
        {"delete boot volume", DeletePartition{.id = 52, .disk = 5}, lab_disks,
         "Esta partição é usada pelo Windows em execução e não pode ser alterada assim."},
        {"delete system partition", DeletePartition{.id = 50, .disk = 5}, lab_disks,
         "Esta partição é usada pelo Windows em execução e não pode ser alterada assim."},
        {"delete free area", DeletePartition{.id = tail_0, .disk = 0}, lab_disks, "Não há partição para excluir."},
        {"delete missing", DeletePartition{.id = 99, .disk = 0}, lab_disks, "Partição não encontrada."},
        {"delete reserved", DeletePartition{.id = 51, .disk = 5}, lab_disks, accepted},
        {"delete", DeletePartition{.id = 10, .disk = 0}, lab_disks, accepted},

        {"format boot volume", FormatPartition{.id = 52, .disk = 5}, lab_disks,
         "Esta partição é usada pelo Windows em execução e não pode ser alterada assim."},
        {"format reserved", FormatPartition{.id = 51, .disk = 5}, lab_disks, "Esta área não pode ser formatada."},
        {"format free area", FormatPartition{.id = tail_0, .disk = 0}, lab_disks, "Esta área não pode ser formatada."},
        {"format label too long", long_label, lab_disks, "O rótulo em FAT32 aceita até 11 caracteres."},
        {"format too small", FormatPartition{.id = 14, .disk = 0, .file_system = FileSystemKind::Fat32}, lab_disks,
         "FAT32 precisa de pelo menos 33.00 MB."},
        {"format", FormatPartition{.id = 10, .disk = 0, .file_system = FileSystemKind::ExFat}, lab_disks, accepted},

        {"letter it already has", ChangeLetter{.id = 10, .disk = 0, .letter = 'D'}, lab_disks,
         "A letra D: já está em uso."},
        {"letter before the disk", ChangeLetter{.id = 10, .disk = 9, .letter = 'C'}, lab_disks,
         "A letra C: já está em uso."},
        {"letter of the boot volume", ChangeLetter{.id = 52, .disk = 5, .letter = 'Q'}, lab_disks,
         "A letra do volume do Windows não pode ser alterada."},
        {"remove letter of the boot volume", ChangeLetter{.id = 52, .disk = 5, .letter = std::nullopt}, lab_disks,
         "A letra do volume do Windows não pode ser alterada."},
        {"letter of the system partition", ChangeLetter{.id = 50, .disk = 5, .letter = 'S'}, lab_disks, accepted},
        {"letter of reserved", ChangeLetter{.id = 51, .disk = 5, .letter = 'S'}, lab_disks, "Esta área não aceita letra."},
        {"letter of free area", ChangeLetter{.id = tail_0, .disk = 0, .letter = 'S'}, lab_disks,
         "Esta área não aceita letra."},
        {"remove letter", ChangeLetter{.id = 10, .disk = 0, .letter = std::nullopt}, lab_disks, accepted},
    });
}

// Labels and structure treat file-system names differently. The lower-case name still gets a label
// of 32 characters, but it does not count as NTFS for splitting or for merging.
TEST(ApplyPartitionRules, LabelSplitAndMerge) {
    // A split must keep at least the used space plus 8 MiB and leave at least 8 MiB, or 33 MiB on
    // FAT32. Keeping 100 GiB - 8 MiB leaves exactly 8 MiB and passes; one byte more does not. In
    // "split sum wraps", max64 - MiB plus 8 MiB would come out as 7 MiB - 1. A merge needs an
    // exact NTFS target and takes only the entry directly to its right: from partition 10 that is
    // 11, not the gap behind it, and for 14 not the gap before it.
    run_cases({
        {"label of a wiped partition", ChangeLabel{.label = "x", .id = 13, .disk = 0}, lab_disks,
         "Esta partição não aceita rótulo."},
        {"label of a free area", ChangeLabel{.label = "x", .id = tail_0, .disk = 0}, lab_disks,
         "Esta partição não aceita rótulo."},
        {"label of reserved", ChangeLabel{.label = "x", .id = 51, .disk = 5}, lab_disks, "Esta partição não aceita rótulo."},
        {"label too long for FAT32", ChangeLabel{.label = "abcdefghijkl", .id = 12, .disk = 0}, lab_disks,
         "O rótulo em FAT32 aceita até 11 caracteres."},
        {"label of lower-case ntfs", ChangeLabel{.label = std::string(32, 'n'), .id = 10, .disk = 0}, lab_lowercase_ntfs,
         accepted},
        {"label of the boot volume", ChangeLabel{.label = "Windows", .id = 52, .disk = 5}, lab_disks, accepted},

        {"split with a used letter", SplitPartition{.id = 10, .kept_size = 50 * GiB, .disk = 0, .letter = 'E'}, lab_disks,
         "A letra E: já está em uso."},
        {"split on a full MBR disk, before the lookup", SplitPartition{.id = 999, .kept_size = GiB, .disk = 4}, lab_disks,
         "Um disco MBR aceita no máximo 4 partições primárias."},
        {"split a primary beside logicals", SplitPartition{.id = 30, .kept_size = 5 * GiB, .disk = 2}, lab_disks,
         "Um disco MBR aceita no máximo 4 partições primárias."},
        {"split a logical", SplitPartition{.id = 33, .kept_size = 5 * GiB, .new_id = 1000, .disk = 2}, lab_disks, accepted},
        {"split missing", SplitPartition{.id = 99, .kept_size = GiB, .disk = 0}, lab_disks, "Partição não encontrada."},
        {"split free area", SplitPartition{.id = tail_0, .kept_size = GiB, .disk = 0}, lab_disks,
         "Esta partição não pode ser dividida."},
        {"split wiped", SplitPartition{.id = 13, .kept_size = 100 * MiB, .disk = 0}, lab_disks,
         "Esta partição não pode ser dividida."},
        {"split exFAT", SplitPartition{.id = 11, .kept_size = 5 * GiB, .disk = 0}, lab_disks,
         "Esta partição não pode ser dividida."},
        // An inexact name cannot shrink, so nothing can be split off it.
        {"split lower-case ntfs", SplitPartition{.id = 10, .kept_size = 50 * GiB, .disk = 0}, lab_lowercase_ntfs,
         "O tamanho escolhido não permite a divisão."},
        {"split below the minimum", SplitPartition{.id = 10, .kept_size = 10 * GiB, .disk = 0}, lab_disks,
         "O tamanho escolhido não permite a divisão."},
        {"split at the minimum", SplitPartition{.id = 10, .kept_size = 10 * GiB + 8 * MiB, .new_id = 1000, .disk = 0},
         lab_disks, accepted},
        {"split leaving 8 MiB", SplitPartition{.id = 10, .kept_size = 100 * GiB - 8 * MiB, .new_id = 1000, .disk = 0},
         lab_disks, accepted},
        {"split leaving a byte less", SplitPartition{.id = 10, .kept_size = 100 * GiB - 8 * MiB + 1, .disk = 0}, lab_disks,
         "O tamanho escolhido não permite a divisão."},
        {"split FAT32 leaving less than 33 MiB", SplitPartition{.id = 12, .kept_size = 20 * GiB - 32 * MiB, .disk = 0},
         lab_disks, "O tamanho escolhido não permite a divisão."},
        // kept + 8 MiB would wrap to a value below the size.
        {"split sum wraps", SplitPartition{.id = 10, .kept_size = max64 - MiB, .disk = 0}, lab_disks,
         "O tamanho escolhido não permite a divisão."},

        {"merge boot volume with the space after it", MergePartitions{.kept_id = 52, .absorbed_id = tail_5, .disk = 5},
         lab_disks, accepted},
        {"merge absorbing a Windows partition", MergePartitions{.kept_id = 51, .absorbed_id = 52, .disk = 5}, lab_disks,
         "Esta partição é usada pelo Windows em execução e não pode ser alterada assim."},
        {"merge into exFAT", MergePartitions{.kept_id = 11, .absorbed_id = gap_after_e, .disk = 0}, lab_disks,
         "A partição de destino precisa ser NTFS."},
        {"merge into lower-case ntfs", MergePartitions{.kept_id = 10, .absorbed_id = 11, .disk = 0}, lab_lowercase_ntfs,
         "A partição de destino precisa ser NTFS."},
        {"merge into a free area", MergePartitions{.kept_id = gap_after_e, .absorbed_id = 12, .disk = 0}, lab_disks,
         "A partição de destino precisa ser NTFS."},
        {"merge with the next partition", MergePartitions{.kept_id = 10, .absorbed_id = 11, .disk = 0}, lab_disks, accepted},
        {"merge with the one after next", MergePartitions{.kept_id = 10, .absorbed_id = 12, .disk = 0}, lab_disks,
         "Só é possível mesclar com a área imediatamente à direita."},
        {"merge with free space past a partition", MergePartitions{.kept_id = 10, .absorbed_id = gap_after_e, .disk = 0},
         lab_disks, "Só é possível mesclar com a área imediatamente à direita."},
        {"merge with free space before", MergePartitions{.kept_id = 14, .absorbed_id = gap_before_14, .disk = 0},
         lab_disks, "Só é possível mesclar com a área imediatamente à direita."},
        {"merge with itself", MergePartitions{.kept_id = 10, .absorbed_id = 10, .disk = 0}, lab_disks,
         "Só é possível mesclar com a área imediatamente à direita."},
        {"merge with missing", MergePartitions{.kept_id = 10, .absorbed_id = 99, .disk = 0}, lab_disks,
         "Partição não encontrada."},
        {"merge across partitions with a gap", MergePartitions{.kept_id = 14, .absorbed_id = tail_0, .disk = 0}, lab_disks,
         accepted},
    });
}

TEST(ApplyPartitionRules, WipeConvertHideActive) {
    // The GPT refusal uses the missing id 99, which shows that the partition style is checked
    // before the entry is looked up; on the MBR disk 1 the same id gives the lookup message.
    // Hiding a free area is accepted, unlike wiping one. Only FAT32 is converted, so an NTFS
    // volume is refused rather than treated as already done.
    run_cases({
        {"wipe boot volume", WipePartition{.id = 52, .disk = 5}, lab_disks,
         "Esta partição é usada pelo Windows em execução e não pode ser alterada assim."},
        {"wipe free area", WipePartition{.id = tail_0, .disk = 0}, lab_disks, "Selecione uma partição."},
        {"wipe", WipePartition{.id = 10, .disk = 0, .method = WipeMethod::Dod7Pass}, lab_disks, accepted},
        {"convert system partition", ConvertToNtfs{.id = 50, .disk = 5}, lab_disks,
         "Esta partição é usada pelo Windows em execução e não pode ser alterada assim."},
        {"convert NTFS", ConvertToNtfs{.id = 10, .disk = 0}, lab_disks, "A conversão sem perda só vale para volumes FAT32."},
        {"convert", ConvertToNtfs{.id = 12, .disk = 0}, lab_disks, accepted},
        {"hide boot volume", SetHidden{.id = 52, .disk = 5}, lab_disks,
         "Esta partição é usada pelo Windows em execução e não pode ser alterada assim."},
        {"hide free area", SetHidden{.id = tail_0, .disk = 0}, lab_disks, accepted},
        {"active on GPT, before the lookup", SetActive{.id = 99, .disk = 0}, lab_disks, "Só discos MBR têm partição ativa."},
        {"active missing", SetActive{.id = 99, .disk = 1}, lab_disks, "Partição não encontrada."},
        {"active logical", SetActive{.id = 33, .disk = 2}, lab_disks, "Somente uma partição primária pode ser ativa."},
        {"active", SetActive{.id = 21, .disk = 1}, lab_disks, accepted},
    });
}

// What the accepted operations leave behind.

TEST(ApplyPartitionEdits, CreateAppendsTheNewEntry) {
    std::vector<Disk> disks = lab_disks();
    // The size matches the 1 GiB gap exactly, so no free remainder may be left behind the new
    // partition.
    ASSERT_EQ(apply_operation(CreatePartition{.new_id = 1000, .offset = lab_free_after_e, .size = GiB,
                                              .letter = 'N', .disk = 0, .file_system = FileSystemKind::Unformatted},
                              disks),
              accepted);
    const auto p = entry_with_id(disks, 0, 1000);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind, K::BasicData);
    // An unformatted partition is stored under the name RAW, not with an empty name.
    EXPECT_EQ(p->file_system, "RAW");
    EXPECT_EQ(p->letter, 'N');
    // The gap it filled is gone; nothing else moved.
    EXPECT_FALSE(entry_with_id(disks, 0, gap_after_e));
    // The five partitions of the lab's disk 0 plus the new one; free areas are not counted here.
    EXPECT_EQ(real_entries(disks[0]).size(), 6u);
}

TEST(ApplyPartitionEdits, DeletingTheOnlyPartitionLeavesOneFreeArea) {
    std::vector<Disk> disks = {make_disk(0, 10 * GiB, PartitionStyle::Gpt, {Entry(1, MiB, GiB)})};
    ASSERT_EQ(apply_operation(DeletePartition{.id = 1, .disk = 0}, disks), accepted);
    ASSERT_EQ(disks[0].partitions.size(), 1u);
    EXPECT_TRUE(is_free_area(disks[0].partitions[0]));
    EXPECT_EQ(disks[0].partitions[0].offset, MiB);
    // The first and the last MiB of the GPT disk are not offered as free space. The span given up
    // by the partition and the tail behind it must come back as one area that starts at 1 MiB, not
    // as two neighbours.
    EXPECT_EQ(disks[0].partitions[0].size, 10 * GiB - 2 * MiB);
    EXPECT_EQ(disks[0].partitions[0].id, free_area_id(0, MiB));
}

TEST(ApplyPartitionEdits, FormatResetsUseAndCluster) {
    std::vector<Disk> disks = lab_disks();
    ASSERT_EQ(apply_operation(FormatPartition{.label = "Novo", .id = 10, .disk = 0, .file_system = FileSystemKind::Fat32},
                              disks),
              accepted);
    // A copy of the entry as it is after the first format, so the second call does not change it
    // and the entry has to be fetched again below.
    Partition p = *entry_with_id(disks, 0, 10);
    EXPECT_EQ(p.file_system, "FAT32");
    EXPECT_EQ(p.label, "Novo");
    EXPECT_EQ(p.used, std::optional<std::uint64_t>(0));
    // No cluster size was given, so the old one is dropped instead of being carried over to the
    // new file system. The second format names 65536 and must store it.
    EXPECT_FALSE(p.cluster_size);
    EXPECT_EQ(p.letter, 'D');
    ASSERT_EQ(apply_operation(FormatPartition{.id = 10, .disk = 0, .cluster_size = 65536}, disks), accepted);
    EXPECT_EQ(entry_with_id(disks, 0, 10)->cluster_size, std::optional<std::uint32_t>(65536));
}

TEST(ApplyPartitionEdits, ResizeMoveEditsOnlyOffsetAndSize) {
    std::vector<Disk> disks = lab_disks();
    // Copied before the call and then changed only in size. Comparing whole partitions makes the
    // test fail if the resize touches any other field, without listing the fields here.
    Partition expected = *entry_with_id(disks, 5, 52);
    ASSERT_EQ(apply_operation(ResizeMove{.id = 52, .new_offset = 133 * MiB, .new_size = 40 * GiB, .disk = 5}, disks),
              accepted);
    expected.size = 40 * GiB;
    EXPECT_EQ(*entry_with_id(disks, 5, 52), expected);
    const std::vector<Partition> free = free_entries(disks[5]);
    ASSERT_EQ(free.size(), 1u);
    // The free area is derived again from the new end of the partition, so it now starts 10 GiB
    // later than before.
    EXPECT_EQ(free[0].offset, 133 * MiB + 40 * GiB);
}

TEST(ApplyPartitionEdits, SplitMakesTheRestANewPart) {
    std::vector<Disk> disks = lab_disks();
    // Keeps the smallest size allowed, 10 GiB in use plus 8 MiB, so the rest is as large as a
    // split can make it.
    ASSERT_EQ(apply_operation(SplitPartition{.id = 10, .kept_size = 10 * GiB + 8 * MiB, .new_id = 1000, .disk = 0,
                                             .letter = 'Q'},
                              disks),
              accepted);
    const Partition kept = *entry_with_id(disks, 0, 10);
    EXPECT_EQ(kept.size, 10 * GiB + 8 * MiB);
    // All used space stays with the kept part, since the data remains there.
    EXPECT_EQ(kept.used, std::optional<std::uint64_t>(10 * GiB));
    EXPECT_EQ(kept.label, "Dados");
    const Partition part = *entry_with_id(disks, 0, 1000);
    // The new part starts where the kept one now ends: the old offset of 1 MiB plus the kept size.
    // Together the two sizes give the original 100 GiB, so no free area appears between them.
    EXPECT_EQ(part.offset, MiB + 10 * GiB + 8 * MiB);
    EXPECT_EQ(part.size, 100 * GiB - 10 * GiB - 8 * MiB);
    EXPECT_EQ(part.file_system, "NTFS");
    // The new part takes over the file system but not the label "Dados".
    EXPECT_EQ(part.label, "");
    EXPECT_EQ(part.letter, 'Q');
    EXPECT_EQ(part.kind, K::BasicData);
    EXPECT_EQ(disks[0].partitions[1].id, 1000u);  // sorted into place

    ASSERT_EQ(apply_operation(SplitPartition{.id = 33, .kept_size = 5 * GiB, .new_id = 1001, .disk = 2}, disks),
              accepted);
    // Splitting a logical partition gives another logical one. A primary here would exceed the MBR
    // limit that the rule tests check.
    EXPECT_EQ(entry_with_id(disks, 2, 1001)->kind, K::Logical);
}

TEST(ApplyPartitionEdits, MergeGrowsToTheAbsorbedEnd) {
    std::vector<Disk> disks = lab_disks();
    ASSERT_EQ(apply_operation(MergePartitions{.kept_id = 10, .absorbed_id = 11, .disk = 0}, disks), accepted);
    const Partition d = *entry_with_id(disks, 0, 10);
    // 100 GiB plus the neighbour's 10 GiB. The used space is added up in the same way, 10 + 1 = 11
    // GiB, while the letter of the kept partition stays.
    EXPECT_EQ(d.size, 110 * GiB);
    EXPECT_EQ(d.used, std::optional<std::uint64_t>(11 * GiB));
    EXPECT_EQ(d.letter, 'D');
    EXPECT_FALSE(entry_with_id(disks, 0, 11));

    // Absorbing free space keeps a known use known.
    ASSERT_EQ(apply_operation(MergePartitions{.kept_id = 14, .absorbed_id = tail_0, .disk = 0}, disks), accepted);
    // The merge before this one did not move the tail, so the id in tail_0 was still valid. The
    // partition grows up to the last MiB of the 200 GiB disk, which stays out of reach.
    const Partition grown = *entry_with_id(disks, 0, 14);
    EXPECT_EQ(grown.size, 200 * GiB - MiB - grown.offset);
    EXPECT_EQ(grown.used, std::optional<std::uint64_t>(MiB));

    // Two partitions of unknown use stay unknown.
    ASSERT_EQ(apply_operation(MergePartitions{.kept_id = 40, .absorbed_id = 41, .disk = 4}, disks), accepted);
    // The result must be empty, not 0: a known use of 0 would let a later shrink go down to almost
    // nothing.
    EXPECT_FALSE(entry_with_id(disks, 4, 40)->used);
}

TEST(ApplyPartitionEdits, WipeConvertHideAndActive) {
    std::vector<Disk> disks = lab_disks();
    ASSERT_EQ(apply_operation(WipePartition{.id = 10, .disk = 0}, disks), accepted);
    Partition d = *entry_with_id(disks, 0, 10);
    EXPECT_EQ(d.file_system, "RAW");
    EXPECT_EQ(d.label, "");
    EXPECT_EQ(d.used, std::optional<std::uint64_t>(0));
    EXPECT_EQ(d.letter, 'D');
    // Unlike a format without a cluster size, a wipe leaves the stored cluster size alone. The
    // letter survives too; only name, label and use are reset.
    EXPECT_EQ(d.cluster_size, std::optional<std::uint32_t>(4096));

    ASSERT_EQ(apply_operation(ConvertToNtfs{.id = 12, .disk = 0}, disks), accepted);
    EXPECT_EQ(entry_with_id(disks, 0, 12)->file_system, "NTFS");
    // The conversion keeps the data, so the use stays at 2 GiB where a format would set it to 0.
    EXPECT_EQ(entry_with_id(disks, 0, 12)->used, std::optional<std::uint64_t>(2 * GiB));

    ASSERT_EQ(apply_operation(SetHidden{.id = 11, .disk = 0, .hide = true}, disks), accepted);
    EXPECT_TRUE(entry_with_id(disks, 0, 11)->hidden);
    // Hiding also takes the letter away. Showing the partition again does not bring it back,
    // because the old letter is not remembered; it has to be assigned anew.
    EXPECT_FALSE(entry_with_id(disks, 0, 11)->letter);
    ASSERT_EQ(apply_operation(SetHidden{.id = 11, .disk = 0, .hide = false}, disks), accepted);
    EXPECT_FALSE(entry_with_id(disks, 0, 11)->hidden);
    EXPECT_FALSE(entry_with_id(disks, 0, 11)->letter);

    ASSERT_EQ(apply_operation(SetActive{.id = 22, .disk = 1}, disks), accepted);
    // Goes through every entry, not just 22, because making one partition active must clear the
    // flag on the others: at most one may be active on the disk.
    for (const Partition& p : disks[1].partitions) EXPECT_EQ(p.active, p.id == 22) << p.id;
}

// The calls build on each other in one list, so the check for used letters has to see the effect
// of the earlier changes: D: can go to partition 11 only after partition 10 has given it up.
TEST(ApplyPartitionEdits, ChangeLetterAndLabel) {
    std::vector<Disk> disks = lab_disks();
    ASSERT_EQ(apply_operation(ChangeLetter{.id = 50, .disk = 5, .letter = 'S'}, disks), accepted);
    EXPECT_EQ(entry_with_id(disks, 5, 50)->letter, 'S');
    ASSERT_EQ(apply_operation(ChangeLetter{.id = 10, .disk = 0, .letter = std::nullopt}, disks), accepted);
    EXPECT_FALSE(entry_with_id(disks, 0, 10)->letter);
    // The letter given up is free again.
    ASSERT_EQ(apply_operation(ChangeLetter{.id = 11, .disk = 0, .letter = 'D'}, disks), accepted);
    ASSERT_EQ(apply_operation(ChangeLabel{.label = "", .id = 52, .disk = 5}, disks), accepted);
    // An empty label is a valid value that clears the old one, even on the boot volume.
    EXPECT_EQ(entry_with_id(disks, 5, 52)->label, "");
}

TEST(ApplyOperation, RefusalAfterAnEditLeavesTheListAsItWas) {
    // The alignment moves the first misaligned entry before the boot volume refuses.
    std::vector<Disk> disks = {make_disk(0, 100 * GiB, PartitionStyle::Gpt,
                                         {Entry(1, MiB + 512, GiB), Entry(2, 2 * GiB + 512, GiB).boot()})};
    // Taken before the call, as the operation works on the list in place. The comparison covers
    // the whole list, so a half-finished alignment of entry 1 would show up.
    const std::vector<Disk> before = disks;
    EXPECT_EQ(apply_operation(AlignPartitions{.disk = 0}, disks),
              "Esta partição é usada pelo Windows em execução e não pode ser alterada assim.");
    EXPECT_EQ(disks, before);
}

TEST(ApplyOperation, NormalisesEveryDisk) {
    // A disk the operation does not touch still gets its free areas derived.
    Disk raw;
    raw.number = 7;
    raw.size = 10 * GiB;
    raw.style = PartitionStyle::Gpt;
    std::vector<Disk> disks = lab_disks();
    disks.push_back(raw);
    ASSERT_EQ(apply_operation(ChangeLabel{.label = "x", .id = 10, .disk = 0}, disks), accepted);
    // The label change concerns disk 0, yet the empty disk at the end of the list now has exactly
    // one entry, its free space.
    ASSERT_EQ(disks.back().partitions.size(), 1u);
    EXPECT_TRUE(is_free_area(disks.back().partitions[0]));
}

}  // namespace
}  // namespace halvorine
