// Random operations against the sample disks and random layouts: whatever is
// accepted must leave a layout the rules themselves could have produced, and
// whatever is refused must leave the list exactly as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "disks/free_areas.h"
#include "ops/apply.h"
#include "ops/describe.h"
#include "ops/rules.h"

namespace halvorine {
namespace {

using u64 = std::uint64_t;

// One random engine and one id counter drive each draw, so the operations depend on the seed and
// on the exact order of calls: adding or removing a single draw changes everything after it. The
// pointers that disk, entry and free_area return point into the caller's list and stay valid only
// while that list isn't changed.
class Generator {
public:
    explicit Generator(u64 seed) : rng_(seed) {}

    // Zero needs its own answer, because n - 1 would wrap to the largest 64-bit value and the draw
    // would cover the whole range.
    u64 below(u64 n) { return n == 0 ? 0 : std::uniform_int_distribution<u64>(0, n - 1)(rng_); }
    // An empty or inverted range yields lo, since the distribution requires its first bound not to
    // exceed the second. Callers lean on this when the room they computed is smaller than the
    // minimum size.
    u64 between(u64 lo, u64 hi) { return hi <= lo ? lo : std::uniform_int_distribution<u64>(lo, hi)(rng_); }
    bool chance(unsigned percent) { return below(100) < percent; }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items) {
        return items[below(N)];
    }

    // Sizes near the boundaries the rules care about, or anywhere in [lo, hi].
    u64 size_in(u64 lo, u64 hi) {
        // Each case is equally likely, and the result may lie outside [lo, hi]. Case 3 rounds hi
        // down to a whole MiB without dropping below lo: with lo at 1 MiB and hi at 10.5 MiB it
        // gives 10 MiB. Case 4 ignores both bounds and picks one of the top 3 MiB of 64-bit
        // values.
        switch (below(6)) {
            case 0: return lo;
            case 1: return hi;
            case 2: return hi > lo ? hi - 1 : hi;
            case 3: return std::max(lo, hi - hi % MiB);
            case 4: return ~u64{0} - below(3 * MiB);  // probes for sums that would wrap
            default: return between(lo, hi);
        }
    }

    std::uint32_t disk_number(const std::vector<Disk>& disks) {
        // An empty list must take this branch, as there is no element to index. Three times in a
        // hundred a number from 0 to 69 is drawn without looking at the list, so it may name no
        // disk.
        if (disks.empty() || chance(3)) return static_cast<std::uint32_t>(below(70));
        return disks[below(disks.size())].number;
    }

    const Disk* disk(const std::vector<Disk>& disks, std::uint32_t number) {
        for (const Disk& d : disks)
            if (d.number == number) return &d;
        return nullptr;
    }

    // A real entry, a free area, or now and then an id that names nothing.
    const Partition* entry(const Disk* d) {
        // Callers must expect null even for a disk that has entries. Otherwise free areas are as
        // likely as real partitions, because both sit in the same list.
        if (d == nullptr || d->partitions.empty() || chance(3)) return nullptr;
        return &d->partitions[below(d->partitions.size())];
    }

    const Partition* free_area(const Disk* d) {
        if (d == nullptr) return nullptr;
        // The candidates are gathered first so that one draw gives each free area the same chance.
        std::vector<const Partition*> areas;
        for (const Partition& p : d->partitions)
            if (is_free_area(p)) areas.push_back(&p);
        return areas.empty() ? nullptr : areas[below(areas.size())];
    }

    std::optional<char> letter(const std::vector<Disk>& disks) {
        if (chance(30)) return std::nullopt;
        // Five attempts look for a letter from C to Z that isn't taken, though a taken one still
        // gets through one time in ten. If they all fail, the last return takes whatever comes, so
        // the loop also ends when no letter is left.
        for (int tries = 0; tries < 5; ++tries) {
            const char l = static_cast<char>('C' + below(24));
            if (!letter_in_use(disks, l) || chance(10)) return l;
        }
        return static_cast<char>('C' + below(24));
    }

    std::string label() {
        // The mix holds labels on both sides of the rules: the colon is forbidden, 12 characters
        // exceed the FAT32 and exFAT limit of 11, and 33 exceed the NTFS limit of 32.
        static const std::array<std::string, 7> labels = {"", "Dados", "Backup 2024", "Ação", "a:b",
                                                          std::string(12, 'x'), std::string(33, 'y')};
        return pick(labels);
    }

    FileSystemKind file_system() { return static_cast<FileSystemKind>(below(5)); }

    u64 new_id() { return new_partition_id(counter_++); }
    // Moves the counter past n values, so that later calls to new_id don't draw from the block.
    // Only the id made from the first value is returned.
    u64 new_block(u64 n) {
        const u64 first = new_partition_id(counter_);
        counter_ += n;
        return first;
    }

    Operation operation(const std::vector<Disk>& disks);
    std::vector<Disk> layout();

private:
    std::mt19937_64 rng_;
    u64 counter_ = 1;
};

// Without an entry the id is a number from 7 to 106, which need not belong to anything on the
// disk. The engine is advanced only in that case.
u64 id_of(const Partition* p, Generator& g) { return p != nullptr ? p->id : g.below(100) + 7; }

// Picks a variant by weight, then draws a disk, an entry and its id before the switch, whatever
// the variant needs. Each case fills in the rest, mostly from the chosen disk's real bounds so
// that many operations pass the rules, with fallbacks for a missing disk or entry.
Operation Generator::operation(const std::vector<Disk>& disks) {
    // Emptying operations are rarer, so layouts stay interesting.
    static constexpr std::array<unsigned, 18> weights = {10, 14, 5, 1, 5, 5, 5, 8, 8, 3, 1, 2, 4, 3, 6, 1, 4, 4};
    u64 total = 0;
    for (unsigned w : weights) total += w;
    // The weights add up to 89, and the loop below subtracts them until the roll fits. A roll of
    // 26 becomes 16, then 2, which is under 5, so variant 2 is chosen. As the roll is less than
    // the total, the index can't run off the array.
    u64 roll = below(total);
    std::size_t variant = 0;
    while (roll >= weights[variant]) roll -= weights[variant++];

    const std::uint32_t number = disk_number(disks);
    const Disk* d = disk(disks, number);
    const Partition* e = entry(d);
    const u64 id = id_of(e, *this);
    switch (variant) {
        case 0: {
            ResizeMove op{.id = id, .disk = number};
            if (e != nullptr && d != nullptr) {
                const auto [lower, upper] = free_range_around(*d, e->id);
                op.new_offset = chance(50) ? e->offset : between(lower, upper);
                // The subtraction is unsigned, so an offset beyond the upper bound has to give
                // zero room instead of a huge wrapped number.
                const u64 room = upper >= op.new_offset ? upper - op.new_offset : 0;
                op.new_size = size_in(minimum_partition_size(*e), room);
            } else {
                op.new_offset = below(GiB);
                op.new_size = below(GiB);
            }
            return op;
        }
        case 1: {
            // Braced initialisers are evaluated from left to right, which keeps the order of these
            // draws from the engine fixed.
            CreatePartition op{.label = label(), .new_id = new_id(), .letter = letter(disks), .disk = number,
                               .logical = chance(30), .file_system = file_system()};
            if (chance(60)) op.label.clear();
            if (const Partition* area = free_area(d)) {
                // Stops 1 MiB short of the area's end, leaving room for the smallest size asked
                // for next. An area of 10 MiB starting at 1 MiB ends at 11 MiB, so the offset goes
                // up to 10 MiB and the size bound there is 1 MiB.
                op.offset = chance(60) ? area->offset : between(area->offset, area->offset + area->size - MiB);
                op.size = size_in(MiB, area->offset + area->size - op.offset);
            } else {
                op.offset = below(TiB);
                op.size = size_in(MiB, GiB);
            }
            return op;
        }
        case 2: return DeletePartition{.id = id, .disk = number};
        case 3: return DeleteAllPartitions{.disk = number};
        case 4:
            return FormatPartition{.label = chance(50) ? std::string() : label(), .id = id, .disk = number,
                                   .cluster_size = chance(50) ? 0u : 4096u, .file_system = file_system()};
        case 5: return ChangeLetter{.id = id, .disk = number, .letter = letter(disks)};
        case 6: return ChangeLabel{.label = label(), .id = id, .disk = number};
        case 7: {
            SplitPartition op{.id = id, .new_id = new_id(), .disk = number, .letter = letter(disks)};
            // The upper bound is the whole entry, which would leave no bytes for the second
            // partition, so the draw also covers that edge.
            op.kept_size = e != nullptr ? size_in(minimum_partition_size(*e), e->size) : below(GiB);
            return op;
        }
        case 8: {
            MergePartitions op{.kept_id = id, .disk = number};
            op.absorbed_id = id_of(entry(d), *this);
            if (e != nullptr && d != nullptr && chance(70)) {
                // Usually the entry right after the kept one: the case the rule is about.
                const auto at = std::find_if(d->partitions.begin(), d->partitions.end(),
                                             [&](const Partition& p) { return p.id == e->id; });
                // The last entry has no successor and keeps the random id drawn above. The
                // successor may also be a free area. The search always finds the entry, because e
                // points into this same list.
                if (std::next(at) != d->partitions.end()) op.absorbed_id = std::next(at)->id;
            }
            return op;
        }
        case 9: return WipePartition{.id = id, .disk = number, .method = static_cast<WipeMethod>(below(5))};
        case 10: return WipeDisk{.disk = number, .method = static_cast<WipeMethod>(below(5))};
        case 11: return ConvertDisk{.disk = number, .target_style = static_cast<PartitionStyle>(below(3))};
        case 12: return ConvertToNtfs{.id = id, .disk = number};
        case 13: return AlignPartitions{.disk = number};
        case 14: {
            CopyPartition op{.source_id = id, .new_id = new_id(), .source_disk = number};
            // Drawn independently of the source, so a copy may stay on the same disk.
            op.target_disk = disk_number(disks);
            const Partition* area = free_area(disk(disks, op.target_disk));
            if (area != nullptr) {
                op.target_offset = area->offset;
                const u64 least = e != nullptr ? minimum_partition_size(*e) : MiB;
                // The area may be smaller than the source needs. Taking the lesser value keeps the
                // range in order: a minimum of 18 GiB against an area of 1 GiB makes both bounds 1
                // GiB.
                op.target_size = size_in(std::min(least, area->size), area->size);
            } else {
                op.target_offset = below(TiB);
                op.target_size = below(TiB);
            }
            return op;
        }
        case 15:
            return CopyDisk{.first_new_id = new_block(201), .source_disk = number, .target_disk = disk_number(disks),
                            .fit_to_disk = chance(60), .migrate_system = chance(20)};
        case 16: return SetHidden{.id = id, .disk = number, .hide = chance(70)};
        default: return SetActive{.id = id, .disk = number};
    }
}

// A random but well-formed disk list: entries in order, never overlapping,
// never past the end; some misaligned, some inside the first MiB.
std::vector<Disk> Generator::layout() {
    static constexpr std::array<const char*, 8> file_systems = {"NTFS", "NTFS", "FAT32", "exFAT", "Ext4", "RAW", "", "ntfs"};
    std::vector<Disk> disks;
    const u64 count = between(1, 5);
    // Shuffled once for the whole list and consumed from the back, so no two partitions of a
    // layout share a letter.
    std::string letters = "CDEFGHIJKLMNOPQRSTUVWXYZ";
    std::shuffle(letters.begin(), letters.end(), rng_);
    const std::uint32_t windows_disk = static_cast<std::uint32_t>(below(count + 1));  // == count: no Windows disk
    for (std::uint32_t n = 0; n < count; ++n) {
        Disk disk;
        disk.model = "Disco aleatório";
        // Each disk owns a pair of numbers, 0 or 1 for the first, 2 or 3 for the second, so
        // numbers stay unique and ascending while differing from the list index.
        disk.number = n * 2 + static_cast<std::uint32_t>(below(2));  // numbers with holes
        disk.bytes_per_sector = 512;
        disk.style = chance(10) ? PartitionStyle::NotInitialized : (chance(50) ? PartitionStyle::Gpt : PartitionStyle::Mbr);
        disk.size = chance(10) ? between(0, 64 * MiB) : between(GiB, 3 * TiB);
        if (disk.style != PartitionStyle::NotInitialized) {
            u64 cursor = chance(20) ? 17 * KiB : MiB;
            const u64 entries = below(disk.style == PartitionStyle::Mbr ? 7 : 12);
            for (u64 i = 0; i < entries; ++i) {
                // Half of the gaps are under 8 MiB, too small to be listed as a free area, and the
                // other half are at least that large. The next line may add up to 2047 sectors of
                // 512 bytes, which breaks MiB alignment.
                if (chance(50)) cursor += chance(50) ? below(8 * MiB) : between(8 * MiB, 20 * GiB);
                if (chance(20)) cursor += 512 * below(2048);
                const u64 size = chance(10) ? between(512, MiB) : between(MiB, 200 * GiB);
                // The cursor is tested first because disk.size - cursor would wrap if the cursor
                // were past the end. An entry that doesn't fit ends the disk's list.
                if (cursor >= disk.size || size > disk.size - cursor) break;
                Partition p;
                p.id = read_partition_id(disk.number, i);
                p.offset = cursor;
                p.size = size;
                p.file_system = file_systems[below(file_systems.size())];
                if (chance(80)) p.used = below(size + 1);
                if (chance(60) && !letters.empty()) {
                    p.letter = letters.back();
                    letters.pop_back();
                }
                if (chance(70)) p.cluster_size = 4096;
                if (disk.style == PartitionStyle::Gpt) {
                    static constexpr std::array kinds = {PartitionKind::BasicData, PartitionKind::BasicData,
                                                         PartitionKind::EfiSystem, PartitionKind::MicrosoftReserved,
                                                         PartitionKind::Recovery, PartitionKind::OtherKind};
                    p.kind = pick(kinds);
                } else {
                    p.kind = i >= 3 && chance(70) ? PartitionKind::Logical : PartitionKind::Primary;
                    p.active = chance(20);
                }
                if (n == windows_disk && i < 3) {
                    // One entry never carries both flags, but several of the first three may carry
                    // one.
                    p.is_boot_volume = chance(40);
                    p.is_system_partition = !p.is_boot_volume && chance(40);
                }
                disk.partitions.push_back(p);
                cursor += size;
            }
        }
        add_unallocated_areas(disk);
        disks.push_back(disk);
    }
    return disks;
}

// The test's own derivation of the free areas, written apart from the program's.
std::vector<Partition> expected_free_areas(const Disk& disk) {
    std::vector<const Partition*> real;
    for (const Partition& p : disk.partitions)
        if (!is_free_area(p)) real.push_back(&p);
    std::stable_sort(real.begin(), real.end(), [](const Partition* a, const Partition* b) { return a->offset < b->offset; });
    // The last MiB of the disk is not usable, and a disk under 1 MiB has no usable end at all. The
    // 128-bit type keeps sums of 64-bit offsets and sizes from wrapping.
    const unsigned __int128 end_limit = disk.size >= MiB ? disk.size - MiB : 0;
    unsigned __int128 cursor = MiB;
    std::vector<Partition> areas;
    const auto note = [&](unsigned __int128 to) {
        // Adding to the cursor instead of subtracting it handles a target that lies behind the
        // cursor, where an unsigned difference would wrap and look like a vast gap.
        if (to < cursor + 8 * MiB) return;
        Partition area;
        area.used = 0;
        area.offset = static_cast<u64>(cursor);
        area.size = static_cast<u64>(to - cursor);
        area.id = free_area_id(disk.number, area.offset);
        area.kind = PartitionKind::Unallocated;
        areas.push_back(area);
    };
    for (const Partition* p : real) {
        note(p->offset);
        // The cursor never moves back. An entry of 100 KiB at 17 KiB ends at 117 KiB, and the
        // cursor stays at 1 MiB. The gap before an entry must be noted before its end is taken in.
        cursor = std::max<unsigned __int128>(cursor, static_cast<unsigned __int128>(p->offset) + p->size);
    }
    note(end_limit);
    return areas;
}

// The ASSERT macros leave only this function, so callers must check HasFatalFailure before going
// on. Real entries are checked against each other and the disk's end, while free areas are
// collected and compared as a whole, order included.
void expect_well_formed(const std::vector<Disk>& disks, const std::string& context) {
    for (const Disk& disk : disks) {
        const std::string where = context + " on disk " + std::to_string(disk.number);
        ASSERT_TRUE(std::is_sorted(disk.partitions.begin(), disk.partitions.end(),
                                   [](const Partition& a, const Partition& b) { return a.offset < b.offset; }))
            << where;
        unsigned __int128 previous_end = 0;
        std::vector<Partition> free;
        for (const Partition& p : disk.partitions) {
            if (is_free_area(p)) {
                free.push_back(p);
                continue;
            }
            const unsigned __int128 end = static_cast<unsigned __int128>(p.offset) + p.size;
            ASSERT_TRUE(previous_end <= p.offset) << where << ": entry " << p.id << " overlaps the one before it";
            ASSERT_TRUE(end <= disk.size) << where << ": entry " << p.id << " ends past the disk";
            ASSERT_GT(p.size, 0u) << where << ": entry " << p.id << " has no bytes";
            previous_end = end;
        }
        ASSERT_EQ(free, expected_free_areas(disk)) << where;
    }
}

// Accepted operations are counted by their index in the variant, and the counts accumulate over
// all runs.
struct Tally {
    std::array<int, 18> accepted{};
    int refused = 0;
};

void run_random_operations(std::vector<Disk> disks, Generator& g, int steps, Tally& tally, const std::string& start) {
    for (int step = 0; step < steps; ++step) {
        const Operation op = g.operation(disks);
        // The description is built before the operation is applied, while the list still shows the
        // state the operation was chosen for.
        const std::string context = start + ", step " + std::to_string(step) + ": " + describe_operation(op, disks);
        const std::vector<Disk> before = disks;
        const auto refusal = apply_operation(op, disks);
        if (refusal) {
            ++tally.refused;
            ASSERT_FALSE(refusal->empty()) << context;
            ASSERT_EQ(disks, before) << context << " was refused (" << *refusal << ") but changed the list";
        } else {
            ++tally.accepted[op.index()];
            // No accepted operation may add or remove a disk.
            ASSERT_EQ(disks.size(), before.size()) << context;
            expect_well_formed(disks, context);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(ApplyOperationProperty, RandomOperationsKeepTheLayoutWellFormed) {
    // A fixed seed repeats the same run with a given standard library. The engine's output is
    // standardised, but that of uniform_int_distribution is not, so another library may see other
    // operations.
    Generator g(0x4861'6c76'6f72'696eULL);
    Tally tally;
    // The two loops make 8 * 400 + 40 * 150 = 9200 operations at most. A variant of weight 1 out
    // of 89 thus gets about 103 attempts, which matters for the check at the end that each was
    // accepted at least once.
    for (int run = 0; run < 8; ++run) {
        run_random_operations(demo_disks(), g, 400, tally, "sample disks, run " + std::to_string(run));
        if (HasFatalFailure()) return;
    }
    for (int run = 0; run < 40; ++run) {
        std::vector<Disk> disks = g.layout();
        // Checks the layout before any operation touches it, so that a fault in the generator
        // isn't taken for one in the rules.
        expect_well_formed(disks, "generated layout");
        if (HasFatalFailure()) return;
        run_random_operations(disks, g, 150, tally, "random layout " + std::to_string(run));
        if (HasFatalFailure()) return;
    }
    // The generator must reach every variant, or the property says little about it.
    for (std::size_t v = 0; v < tally.accepted.size(); ++v) EXPECT_GT(tally.accepted[v], 0) << "variant " << v;
    EXPECT_GT(tally.refused, 0);
}

}  // namespace
}  // namespace halvorine
