/*
 * Pins the exact Portuguese text shown for queued disk operations and for the plan built from
 * them. Most cases build an operation, describe it against a small in-memory disk list and compare
 * the whole string, so a changed accent, decimal or space fails. Partitions are looked up by id
 * within the disk the operation names, while disk numbers count from 0 inside and from 1 in the
 * text. The plan tests start from queue entries that already carry their description, since the
 * plan numbers stored text and does not look at the disks.
 */
#include "ops/describe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disks/free_areas.h"
#include "ops/fixtures.h"

namespace halvorine {
namespace {

using test::Entry;
using test::make_disk;

// Disk 0: D: NTFS; a free area of 20 GiB after it. Disk 1: C: and an unlettered 500 MiB entry.
std::vector<Disk> described_disks() {
    // Disk 0 is 40 GiB + 2 MiB so that the gap after D: comes out round: D: ends at 1 MiB + 20
    // GiB, the last MiB stays unused, and exactly 20 GiB remains.
    std::vector<Disk> disks;
    disks.push_back(make_disk(0, 40 * GiB + 2 * MiB, PartitionStyle::Gpt, {Entry(7, MiB, 20 * GiB).letter('D')}));
    disks.push_back(make_disk(1, 100 * GiB, PartitionStyle::Gpt,
                              {Entry(8, MiB, 50 * GiB).letter('C'), Entry(9, MiB + 50 * GiB, 500 * MiB)}));
    return disks;
}

// The id of a free area is computed from its disk number and start offset, so this must equal the
// end of entry 7. Moving or resizing that entry in described_disks without changing this line
// breaks the merge case.
constexpr std::uint64_t free_after_d = free_area_id(0, MiB + 20 * GiB);

// Pairs an operation with its full expected text; the disks are shared by all the cases.
struct DescribeCase {
    Operation operation;
    const char* text;
};

// Operation sizes print with two decimals in binary units, so 25 * GiB reads "25.00 GB". A
// partition without a letter becomes "*:" plus a shorter size, such as "(500 MB)" or "(20.0 GB)",
// and an id not found on the named disk becomes plain "partição". Disk 7 is absent from the list
// yet still reads "Disco 8", because creating needs only the number. The NTFS conversion names
// FAT32 as fixed wording, whatever D: holds.
TEST(DescribeOperation, EveryVariantByteForByte) {
    const std::vector<Disk> disks = described_disks();
    const DescribeCase cases[] = {
        {ResizeMove{.id = 7, .new_offset = MiB, .new_size = 25 * GiB, .disk = 0}, "Mover/redimensionar D: para 25.00 GB"},
        {CreatePartition{.size = 10 * GiB, .disk = 0, .file_system = FileSystemKind::Ntfs},
         "Criar partição NTFS de 10.00 GB no Disco 1"},
        {CreatePartition{.size = 10 * GiB, .disk = 0, .file_system = FileSystemKind::Unformatted},
         "Criar partição Sem formatação de 10.00 GB no Disco 1"},
        {CreatePartition{.size = 512 * MiB, .disk = 7, .file_system = FileSystemKind::ExFat},
         "Criar partição exFAT de 512.00 MB no Disco 8"},
        {DeletePartition{.id = 9, .disk = 1}, "Excluir *: (500 MB) do Disco 2"},
        {DeletePartition{.id = 12345, .disk = 1}, "Excluir partição do Disco 2"},
        {DeletePartition{.id = 7, .disk = 1}, "Excluir partição do Disco 2"},  // 7 lives on another disk
        {DeleteAllPartitions{.disk = 0}, "Excluir todas as partições do Disco 1"},
        {FormatPartition{.id = 7, .disk = 0, .file_system = FileSystemKind::Fat32}, "Formatar D: como FAT32"},
        {FormatPartition{.id = 7, .disk = 0, .file_system = FileSystemKind::Ext4}, "Formatar D: como Ext4"},
        {ChangeLetter{.id = 7, .disk = 0, .letter = 'E'}, "Alterar letra de D: para E:"},
        {ChangeLetter{.id = 7, .disk = 0, .letter = std::nullopt}, "Remover letra de D:"},
        {ChangeLabel{.label = "Backup", .id = 7, .disk = 0}, "Alterar rótulo de D: para \"Backup\""},
        {ChangeLabel{.label = "", .id = 7, .disk = 0}, "Alterar rótulo de D: para \"\""},
        {SplitPartition{.id = 7, .kept_size = 10 * GiB, .disk = 0}, "Dividir D: (manter 10.00 GB)"},
        {MergePartitions{.kept_id = 7, .absorbed_id = free_after_d, .disk = 0}, "Mesclar D: com *: (20.0 GB)"},
        {WipePartition{.id = 9, .disk = 1, .method = WipeMethod::Dod3Pass},
         "Limpar *: (500 MB) (DoD 5220.22-M (3 passagens))"},
        {WipeDisk{.disk = 1, .method = WipeMethod::Zeros}, "Limpar Disco 2 (Preencher com zeros)"},
        {WipeDisk{.disk = 1, .method = WipeMethod::Dod7Pass}, "Limpar Disco 2 (DoD 5220.28-STD (7 passagens))"},
        {ConvertDisk{.disk = 0, .target_style = PartitionStyle::Mbr}, "Converter Disco 1 em MBR"},
        {ConvertDisk{.disk = 0, .target_style = PartitionStyle::Gpt}, "Converter Disco 1 em GPT"},
        {ConvertToNtfs{.id = 7, .disk = 0}, "Converter D: de FAT32 para NTFS"},
        {AlignPartitions{.disk = 1}, "Alinhar as partições do Disco 2"},
        {CopyPartition{.source_id = 8, .source_disk = 1, .target_disk = 0}, "Copiar C: para o Disco 1"},
        {CopyDisk{.source_disk = 0, .target_disk = 1}, "Copiar Disco 1 para o Disco 2"},
        {CopyDisk{.source_disk = 0, .target_disk = 1, .migrate_system = true}, "Migrar o sistema do Disco 1 para o Disco 2"},
        {SetHidden{.id = 7, .disk = 0, .hide = true}, "Ocultar D:"},
        {SetHidden{.id = 7, .disk = 0, .hide = false}, "Reexibir D:"},
        {SetActive{.id = 8, .disk = 1}, "Definir C: como ativa"},
    };
    for (const DescribeCase& c : cases) EXPECT_EQ(describe_operation(c.operation, disks), c.text);
}

// The shown number is the stored one plus 1, which has to be computed in more than 32 bits:
// 0xFFFFFFFF must give 4294967296, where a 32-bit sum would give 0. The empty disk list shows that
// these texts need no lookup.
TEST(DescribeOperation, DiskNumbersNeverWrap) {
    const std::uint32_t last = 0xFFFFFFFFu;
    EXPECT_EQ(describe_operation(DeleteAllPartitions{.disk = last}, {}), "Excluir todas as partições do Disco 4294967296");
    EXPECT_EQ(describe_operation(CopyDisk{.source_disk = 0, .target_disk = last}, {}),
              "Copiar Disco 1 para o Disco 4294967296");
}

// Two disks share number 0 here, and id 99 exists only on the second. The search stops at the
// first match, so 99 gets the generic word while 7 still resolves to its letter.
TEST(PartitionReference, LooksOnlyInTheFirstDiskWithTheNumber) {
    std::vector<Disk> disks = described_disks();
    disks.push_back(make_disk(0, 10 * GiB, PartitionStyle::Gpt, {Entry(99, MiB, GiB).letter('Z')}));
    const Operation op = DeletePartition{.id = 99, .disk = 0};
    EXPECT_EQ(partition_reference(disks, op, 99), "partição");
    EXPECT_EQ(partition_reference(disks, op, 7), "D:");
    // Copies look in their source disk.
    EXPECT_EQ(partition_reference(disks, CopyPartition{.source_id = 9, .source_disk = 1, .target_disk = 0}, 9),
              "*: (500 MB)");
}

// Only the letters A to Z fold, so "SEM FORMATAçãO" matches with its accented letters unchanged,
// but "Ç" and "Ã" do not match "ç" and "ã". The whole name must match: a trailing space, the
// prefix "FAT" and the empty string all give no value.
TEST(ParseFileSystem, AsciiCaseOnly) {
    struct Case {
        const char* name;
        std::optional<FileSystemKind> kind;
    };
    const Case cases[] = {
        {"NTFS", FileSystemKind::Ntfs},
        {"nTfS", FileSystemKind::Ntfs},
        {"fat32", FileSystemKind::Fat32},
        {"EXFAT", FileSystemKind::ExFat},
        {"ext4", FileSystemKind::Ext4},
        {"Sem formatação", FileSystemKind::Unformatted},
        {"SEM FORMATAçãO", FileSystemKind::Unformatted},
        {"Sem formataÇÃo", std::nullopt},
        {"NTFS ", std::nullopt},
        {"RAW", std::nullopt},
        {"", std::nullopt},
        {"FAT", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_file_system(c.name), c.kind) << c.name;
}

// An unformatted partition has two names: "Sem formatação" for display and "RAW" for the layout.
// Only the display name can be parsed back; parse_file_system rejects "RAW".
TEST(FileSystemNames, DisplayAndLayout) {
    EXPECT_EQ(file_system_display_name(FileSystemKind::Unformatted), "Sem formatação");
    EXPECT_EQ(file_system_layout_name(FileSystemKind::Unformatted), "RAW");
    EXPECT_EQ(file_system_layout_name(FileSystemKind::ExFat), "exFAT");
    EXPECT_EQ(wipe_method_name(WipeMethod::ZerosThenOnes), "Zeros e depois uns");
    EXPECT_EQ(wipe_method_name(WipeMethod::Ones), "Preencher com uns");
}

// An empty queue still yields the header and its blank line. Numbering starts at 1, and the last
// line ends in CR LF like the others.
TEST(PlanText, HeaderAndNumberedLinesWithCrLf) {
    const std::string header = "Halvorine - plano de operações pendentes (este arquivo não executa nada)\r\n\r\n";
    EXPECT_EQ(plan_text({}), header);
    const std::vector<QueuedOperation> queue = {
        {DeleteAllPartitions{.disk = 0}, "Excluir todas as partições do Disco 1"},
        {AlignPartitions{.disk = 1}, "Alinhar as partições do Disco 2"},
    };
    EXPECT_EQ(plan_text(queue), header +
                                    "1. Excluir todas as partições do Disco 1\r\n"
                                    "2. Alinhar as partições do Disco 2\r\n");
}

// The stored text deliberately differs from what describe_operation gives for this operation, so
// describing it afresh would fail the comparison.
TEST(PlanText, ShowsTheStoredDescriptionNotANewOne) {
    const std::vector<QueuedOperation> queue = {{DeleteAllPartitions{.disk = 0}, "texto guardado"}};
    EXPECT_EQ(plan_text(queue),
              "Halvorine - plano de operações pendentes (este arquivo não executa nada)\r\n\r\n1. texto guardado\r\n");
}

}  // namespace
}  // namespace halvorine
