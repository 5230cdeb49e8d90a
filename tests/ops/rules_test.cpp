/*
 * Checks the rule helpers one at a time, mostly with tables whose rows pair an input with the
 * exact Portuguese sentence of the refusal, or with no value where the input is accepted. The rows
 * sit on both sides of each limit and near the end of the 64-bit range, where a sum could wrap.
 * Disks come from make_disk, which also adds the free areas, so the helpers see lists that mix
 * real and free entries. Since the sentences are compared in full, changing the wording of a
 * refusal means changing it here too.
 */
#include "ops/rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ops/fixtures.h"

namespace halvorine {
namespace {

using test::Entry;
using test::make_disk;
using K = PartitionKind;

constexpr std::uint64_t max64 = std::numeric_limits<std::uint64_t>::max();
// Typed as the helpers' return value, so a row can state acceptance in the same column as a
// refusal.
const std::optional<std::string> accepted = std::nullopt;

struct LabelCase {
    FileSystemKind kind;
    std::string label;
    std::optional<std::string> refusal;
};

// Malformed text and forbidden characters share one sentence, so a row shows that a label is
// refused but not which of the two was found.
TEST(CheckLabel, LengthInCharactersThenForbiddenCharacters) {
    const std::string bad = "O rótulo contém caracteres não permitidos.";
    // The control characters are probed at code points 9, 127 and 150, all refused, while 160 is
    // the first one past that range and passes. The overlong colon must be refused as malformed
    // bytes, not decoded first.
    const LabelCase cases[] = {
        {FileSystemKind::Ntfs, std::string(32, 'a'), accepted},
        {FileSystemKind::Ntfs, std::string(33, 'a'), "O rótulo em NTFS aceita até 32 caracteres."},
        {FileSystemKind::Fat32, "ÁÉÍÓÚÇãõâêô", accepted},  // 11 characters, 22 bytes
        {FileSystemKind::Fat32, "ÁÉÍÓÚÇãõâêôx", "O rótulo em FAT32 aceita até 11 caracteres."},
        {FileSystemKind::ExFat, std::string(12, 'b'), "O rótulo em exFAT aceita até 11 caracteres."},
        {FileSystemKind::Ext4, std::string(17, 'c'), "O rótulo em Ext4 aceita até 16 caracteres."},
        {FileSystemKind::Unformatted, "x", "O rótulo em Sem formatação aceita até 0 caracteres."},
        {FileSystemKind::Unformatted, "", accepted},
        {FileSystemKind::Ntfs, "", accepted},
        {FileSystemKind::Ntfs, "a:b", bad},
        {FileSystemKind::Ntfs, "a\tb", bad},
        {FileSystemKind::Ntfs, "a\x7f", bad},
        {FileSystemKind::Ntfs, "a\u0096", bad},  // code point 150
        {FileSystemKind::Ntfs, "a\u00a0b", accepted},  // code point 160
        {FileSystemKind::Ntfs, "*", bad},
        {FileSystemKind::Ntfs, "?", bad},
        {FileSystemKind::Ntfs, "/", bad},
        {FileSystemKind::Ntfs, "\\", bad},
        {FileSystemKind::Ntfs, "|", bad},
        {FileSystemKind::Ntfs, "<", bad},
        {FileSystemKind::Ntfs, ">", bad},
        {FileSystemKind::Ntfs, "\"", bad},
        {FileSystemKind::Ntfs, "Dados-2024 (cópia) & mais!", accepted},
        // Length is judged first: a long label with a colon reports its length.
        {FileSystemKind::Fat32, "abcdefghijk:", "O rótulo em FAT32 aceita até 11 caracteres."},
        // Bytes that are no UTF-8 text are no label either.
        {FileSystemKind::Ntfs, "a\xff", bad},
        {FileSystemKind::Ntfs, "a\xc3", bad},
        {FileSystemKind::Ntfs, "\xed\xa0\x80", bad},  // an encoded surrogate
        {FileSystemKind::Ntfs, "\xc0\xba", bad},      // an overlong colon
    };
    for (const LabelCase& c : cases) EXPECT_EQ(check_label(c.kind, c.label), c.refusal) << c.label;
}

TEST(CheckSizeForFileSystem, Boundaries) {
    struct Case {
        FileSystemKind kind;
        std::uint64_t size;
        std::optional<std::string> refusal;
    };
    // Minimums are inclusive: the exact size passes and one byte less is refused. Only FAT32 is
    // shown with a maximum, also inclusive, while exFAT accepts even the largest 64-bit size. The
    // sentences print binary units as MB and TB, so 8 MiB reads as 8.00 MB.
    const Case cases[] = {
        {FileSystemKind::Ntfs, 8 * MiB, accepted},
        {FileSystemKind::Ntfs, 8 * MiB - 1, "NTFS precisa de pelo menos 8.00 MB."},
        {FileSystemKind::Fat32, 33 * MiB - 1, "FAT32 precisa de pelo menos 33.00 MB."},
        {FileSystemKind::Fat32, 33 * MiB, accepted},
        {FileSystemKind::Fat32, 2 * TiB, accepted},
        {FileSystemKind::Fat32, 2 * TiB + 1, "FAT32 aceita no máximo 2.00 TB."},
        {FileSystemKind::ExFat, 8 * MiB - 1, "exFAT precisa de pelo menos 8.00 MB."},
        {FileSystemKind::ExFat, max64, accepted},
        {FileSystemKind::Ext4, 32 * MiB - 1, "Ext4 precisa de pelo menos 32.00 MB."},
        {FileSystemKind::Ext4, 32 * MiB, accepted},
        {FileSystemKind::Unformatted, MiB - 1, "Sem formatação precisa de pelo menos 1.00 MB."},
        {FileSystemKind::Unformatted, MiB, accepted},
    };
    for (const Case& c : cases) EXPECT_EQ(check_size_for_file_system(c.kind, c.size), c.refusal) << c.size;
}

// Builds a run of 1 GiB partitions back to back from 1 MiB, with consecutive ids. A run of 127
// ends at 127 GiB + 1 MiB, which fits the 1 TiB disks used below. The first id is a parameter so
// that two runs can be joined without repeating ids.
std::vector<Partition> entries(PartitionKind kind, int count, std::uint64_t first_id = 1) {
    std::vector<Partition> out;
    for (int i = 0; i < count; ++i)
        out.push_back(Entry(first_id + i, MiB + static_cast<std::uint64_t>(i) * GiB, GiB, "NTFS", kind));
    return out;
}

// Offsets are left alone, so two runs from entries overlap, both starting at 1 MiB. That suits the
// slot table below, whose outcomes depend on kinds and counts and not on positions.
std::vector<Partition> joined(std::vector<Partition> a, const std::vector<Partition>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(CheckPartitionTableLimit, SlotsPerStyle) {
    const std::string mbr_full = "Um disco MBR aceita no máximo 4 partições primárias.";
    const std::string gpt_full = "Limite de partições GPT atingido.";
    const std::string uninitialised = "Inicialize o disco como GPT ou MBR primeiro.";
    const auto mbr = PartitionStyle::Mbr;
    const auto gpt = PartitionStyle::Gpt;
    struct Case {
        const char* name;
        Disk disk;
        bool logical;
        std::optional<std::string> refusal;
    };
    // Three primaries plus the extended container fill all four slots, so another primary is
    // refused, while another logical drive goes into the existing container.
    const auto three_primaries_and_logical = joined(entries(K::Primary, 3), {Entry(9, 4 * GiB, GiB, "NTFS", K::Logical)});
    // Free areas take no slot: the disk with 127 GPT partitions also lists a free tail, 128
    // entries in all, and still accepts one more. Reserved partitions do count, as 127 plus one
    // reserved is full. On GPT the logical flag doesn't lift the limit.
    const Case cases[] = {
        {"three primaries", make_disk(0, TiB, mbr, entries(K::Primary, 3)), false, accepted},
        {"four primaries", make_disk(0, TiB, mbr, entries(K::Primary, 4)), false, mbr_full},
        // The first logical drive brings its extended container, which needs a slot of its own.
        {"four primaries, logical", make_disk(0, TiB, mbr, entries(K::Primary, 4)), true, mbr_full},
        // The extended container of the logical drives holds the fourth slot.
        {"three primaries and a logical", make_disk(0, TiB, mbr, three_primaries_and_logical), false, mbr_full},
        {"three primaries and a logical, logical", make_disk(0, TiB, mbr, three_primaries_and_logical), true, accepted},
        {"two primaries and logicals", make_disk(0, TiB, mbr, joined(entries(K::Primary, 2), entries(K::Logical, 5, 20))),
         false, accepted},
        {"uninitialised", make_disk(0, TiB, PartitionStyle::NotInitialized, {}), true, uninitialised},
        {"uninitialised, primary", make_disk(0, TiB, PartitionStyle::NotInitialized, {}), false, uninitialised},
        {"gpt 127", make_disk(0, TiB, gpt, entries(K::BasicData, 127)), false, accepted},
        {"gpt 128", make_disk(0, TiB, gpt, entries(K::BasicData, 128)), false, gpt_full},
        {"gpt 128 with reserved", make_disk(0, TiB, gpt, joined(entries(K::BasicData, 127), entries(K::MicrosoftReserved, 1, 500))),
         true, gpt_full},
    };
    for (const Case& c : cases) EXPECT_EQ(check_partition_table_limit(c.disk, c.logical), c.refusal) << c.name;
}

TEST(CheckFreeArea, UsableRangeThenOverlap) {
    const std::string outside = "A área escolhida fica fora do disco.";
    const std::string taken = "A área escolhida não está livre.";
    // The usable range runs from 1 MiB to 1 MiB before the end, so this disk offers 10 GiB - 2
    // MiB. The tiny disk is smaller than either margin and must refuse even a size of zero.
    const Disk empty = make_disk(0, 10 * GiB, PartitionStyle::Gpt, {});
    const Disk busy = make_disk(0, 10 * GiB, PartitionStyle::Gpt, {Entry(1, GiB, GiB)});
    const Disk tiny = make_disk(0, MiB / 2, PartitionStyle::Gpt, {});
    struct Case {
        const char* name;
        // A reference, so the three disks above have to outlive the table.
        const Disk& disk;
        std::uint64_t offset;
        std::uint64_t size;
        std::optional<std::string> refusal;
    };
    // The range is judged before the overlap, which is why the size of all ones on the busy disk
    // reports an area outside the disk. In the wrapping row, 2 MiB + (max64 - MiB) would come out
    // as 1 MiB - 1, a harmless-looking end.
    const Case cases[] = {
        {"whole usable range", empty, MiB, 10 * GiB - 2 * MiB, accepted},
        {"starts a byte early", empty, MiB - 1, GiB, outside},
        {"ends a byte late", empty, MiB, 10 * GiB - 2 * MiB + 1, outside},
        {"ends where a partition begins", busy, GiB - 8 * MiB, 8 * MiB, accepted},
        {"starts where a partition ends", busy, 2 * GiB, 8 * MiB, accepted},
        {"overlaps the start of a partition", busy, GiB - 8 * MiB, 8 * MiB + 1, taken},
        {"inside a partition", busy, GiB + MiB, MiB, taken},
        {"over a free area only", busy, 3 * GiB, GiB, accepted},
        {"tiny disk", tiny, MiB, 0, outside},
        // A sum that would wrap must not come back as a small end inside the disk.
        {"offset plus size wraps", empty, 2 * MiB, max64 - MiB, outside},
        {"size of all ones", busy, MiB, max64, outside},
    };
    for (const Case& c : cases) EXPECT_EQ(check_free_area(c.disk, c.offset, c.size), c.refusal) << c.name;
}

TEST(WindowsChecks, EitherFlagProtects) {
    const std::string disk_text = "Este disco contém o Windows em execução. A operação foi bloqueada.";
    const std::string part_text = "Esta partição é usada pelo Windows em execução e não pode ser alterada assim.";
    EXPECT_EQ(check_disk_without_windows({}), accepted);
    EXPECT_EQ(check_disk_without_windows({Entry(1, MiB, GiB)}), accepted);
    // One flagged entry is enough, wherever it stands in the list. Each Entry turns into a
    // Partition through its conversion operator.
    EXPECT_EQ(check_disk_without_windows({Entry(1, MiB, GiB), Entry(2, 2 * GiB, GiB).boot()}), disk_text);
    EXPECT_EQ(check_disk_without_windows({Entry(1, MiB, GiB).system()}), disk_text);
    EXPECT_EQ(check_not_windows_partition(false, false), accepted);
    EXPECT_EQ(check_not_windows_partition(true, false), part_text);
    EXPECT_EQ(check_not_windows_partition(false, true), part_text);
}

TEST(Lookups, FirstMatchOrRefusal) {
    // Two disks share number 3 on purpose. The lookup must return the first, and the duplicate
    // still counts as a position, so disk 5 is found at index 2.
    std::vector<Disk> disks = {make_disk(3, GiB, PartitionStyle::Gpt, {Entry(7, MiB, 100 * MiB).letter('G')}),
                               make_disk(3, GiB, PartitionStyle::Gpt, {}), make_disk(5, GiB, PartitionStyle::Gpt, {})};
    EXPECT_EQ(require_disk(disks, 3).index, 0u);
    EXPECT_FALSE(require_disk(disks, 3).refusal);
    EXPECT_EQ(require_disk(disks, 5).index, 2u);
    EXPECT_EQ(require_disk(disks, 4).refusal, "Disco não encontrado.");
    EXPECT_EQ(require_partition_index(disks[0].partitions, 7).index, 0u);
    EXPECT_EQ(require_partition_index(disks[0].partitions, 8).refusal, "Partição não encontrada.");
    // Free areas can be named too.
    const std::uint64_t free_id = disks[0].partitions.back().id;
    // The partition ends at 101 MiB and the usable range at 1023 MiB, so make_disk added a free
    // area of 922 MiB as the second entry.
    EXPECT_EQ(require_partition_index(disks[0].partitions, free_id).index, 1u);
    EXPECT_TRUE(letter_in_use(disks, 'G'));
    EXPECT_FALSE(letter_in_use(disks, 'H'));
    EXPECT_EQ(check_letter_available(disks, 'G'), "A letra G: já está em uso.");
    // Choosing no letter can't conflict with anything.
    EXPECT_EQ(check_letter_available(disks, std::nullopt), accepted);
}

TEST(MinimumPartitionSize, OnlyKnownUseOfThreeFileSystems) {
    struct Case {
        Partition partition;
        std::uint64_t minimum;
    };
    // The minimum is the used space plus 8 MiB, capped at the current size: with all but 1 MiB
    // used, the sum would be 100 GiB + 7 MiB, so the answer is 100 GiB. Unknown use, exFAT and the
    // lowercase name all give the full size, meaning the partition can't shrink. A known use of
    // zero still counts as known.
    const Case cases[] = {
        {Entry(1, MiB, 100 * GiB).used(10 * GiB), 10 * GiB + 8 * MiB},
        {Entry(1, MiB, 100 * GiB).used(100 * GiB - MiB), 100 * GiB},
        {Entry(1, MiB, 100 * GiB), 100 * GiB},
        {Entry(1, MiB, 100 * GiB, "ntfs").used(GiB), 100 * GiB},
        {Entry(1, MiB, 100 * GiB, "exFAT").used(GiB), 100 * GiB},
        {Entry(1, MiB, 100 * GiB, "FAT32").used(GiB), GiB + 8 * MiB},
        {Entry(1, MiB, 100 * GiB, "Ext4").used(0), 8 * MiB},
        {Entry(1, MiB, 100 * GiB).used(max64), 100 * GiB},  // used + 8 MiB past 64 bits
    };
    for (const Case& c : cases) EXPECT_EQ(minimum_partition_size(c.partition), c.minimum);
}

TEST(FreeRangeAround, BetweenNeighboursAndAtTheEdges) {
    // The entries end at 1 GiB + 1 MiB, 11 GiB and 51 GiB. The range around one entry goes from
    // the end of the previous one to the start of the next, including the entry's own space, and
    // falls back to the usable limits at either side.
    const Disk three = make_disk(0, 100 * GiB, PartitionStyle::Gpt,
                                 {Entry(1, MiB, GiB), Entry(2, 10 * GiB, GiB), Entry(3, 50 * GiB, GiB)});
    EXPECT_EQ(free_range_around(three, 2), std::make_pair(GiB + MiB, 50 * GiB));
    EXPECT_EQ(free_range_around(three, 1), std::make_pair(MiB, 10 * GiB));
    EXPECT_EQ(free_range_around(three, 3), std::make_pair(11 * GiB, 100 * GiB - MiB));
    // An id that names nothing gets the whole usable range and no error, so callers must look up
    // the entry separately.
    EXPECT_EQ(free_range_around(three, 99), std::make_pair(MiB, 100 * GiB - MiB));

    // This partition lies across both margins, from 17 KiB to the very end. The range widens to
    // include it, so its present position never counts as out of range.
    const Disk edges = make_disk(0, 10 * GiB, PartitionStyle::Gpt, {Entry(1, 17 * KiB, 10 * GiB - 17 * KiB)});
    EXPECT_EQ(free_range_around(edges, 1), std::make_pair(17 * KiB, 10 * GiB));
    // Free areas never bound the range.
    const std::uint64_t free_id = three.partitions[1].id;
    ASSERT_TRUE(is_free_area(three.partitions[1]));
    EXPECT_EQ(free_range_around(three, 1).second, 10 * GiB);
    // Asked for a free area, the function returns the space between its real neighbours, which
    // here is the area itself.
    EXPECT_EQ(free_range_around(three, free_id), std::make_pair(GiB + MiB, 10 * GiB));
}

TEST(NewPartitionEntry, KindFollowsTheStyle) {
    // An unformatted partition is recorded as RAW, with zero bytes used and no cluster size. Its
    // used space is a known zero, not a missing value.
    const Partition mbr = new_partition_entry(PartitionStyle::Mbr, 9, MiB, GiB, FileSystemKind::Unformatted, "x", 'Q', false);
    EXPECT_EQ(mbr.kind, K::Primary);
    EXPECT_EQ(mbr.file_system, "RAW");
    EXPECT_EQ(mbr.used, std::optional<std::uint64_t>(0));
    EXPECT_FALSE(mbr.cluster_size);
    EXPECT_EQ(mbr.letter, 'Q');
    EXPECT_EQ(mbr.label, "x");
    EXPECT_EQ(new_partition_entry(PartitionStyle::Mbr, 9, MiB, GiB, FileSystemKind::Ntfs, "", {}, true).kind, K::Logical);
    // The logical flag has meaning only on MBR; here it is set and the kind is still basic data.
    EXPECT_EQ(new_partition_entry(PartitionStyle::Gpt, 9, MiB, GiB, FileSystemKind::Ntfs, "", {}, true).kind, K::BasicData);
    EXPECT_EQ(new_partition_entry(PartitionStyle::Gpt, 9, MiB, GiB, FileSystemKind::ExFat, "", {}, false).file_system, "exFAT");
}

TEST(PartitionListHelpers, SkipFreeAreasAndReserved) {
    // The gaps after each of the three partitions exceed 8 MiB, so the list holds six entries,
    // three of them free areas. The helpers must return only the other three.
    std::vector<Partition> list =
        make_disk(0, 100 * GiB, PartitionStyle::Gpt,
                  {Entry(1, MiB, 16 * MiB, "", K::MicrosoftReserved), Entry(2, GiB, GiB), Entry(3, 10 * GiB, GiB)})
            .partitions;
    EXPECT_EQ(allocated_partition_ids(list), (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(copy_allocated_partitions(list).size(), 3u);
    // Works on the list in place and drops the reserved partition, leaving the basic data ones in
    // their order.
    remove_reserved_partitions(list);
    EXPECT_EQ(allocated_partition_ids(list), (std::vector<std::uint64_t>{2, 3}));
}

// Converting a double to an integer type that can't hold it is undefined in C++, so NaN, negatives
// and anything from 2^64 up must be caught before the cast. NaN and negatives become 0, and values
// that are too large become max64.
TEST(SaturatingConversion, NeverUndefined) {
    EXPECT_EQ(saturating_u64(std::nan("")), 0u);
    EXPECT_EQ(saturating_u64(-1.0), 0u);
    EXPECT_EQ(saturating_u64(-std::numeric_limits<double>::infinity()), 0u);
    EXPECT_EQ(saturating_u64(std::numeric_limits<double>::infinity()), max64);
    // This is exactly 2^64. As a double, max64 rounds up to this same number, so a test for values
    // greater than it would let this one through to the cast.
    EXPECT_EQ(saturating_u64(18446744073709551616.0), max64);
    EXPECT_EQ(saturating_u64(1e30), max64);
    EXPECT_EQ(saturating_u64(3.99), 3u);
    EXPECT_EQ(saturating_u64(18446744073709549568.0), 18446744073709549568u);  // the largest double below 2^64
    // The two additions treat overflow differently: checked_add reports it by returning no value,
    // while saturating_add stops at max64. A sum that lands exactly on max64 is not an overflow.
    EXPECT_EQ(checked_add(max64, 1), std::nullopt);
    EXPECT_EQ(checked_add(max64 - 1, 1), max64);
    EXPECT_EQ(saturating_add(max64, 5), max64);
}

}  // namespace
}  // namespace halvorine
