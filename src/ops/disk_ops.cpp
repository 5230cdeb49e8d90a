// Rules of the operations that act on a whole disk or copy partitions.
#include <algorithm>
#include <limits>

#include "disks/free_areas.h"
#include "disks/names.h"
#include "ops/rules.h"
#include "ops/variant_rules.h"

namespace halvorine {
namespace {

constexpr std::uint64_t mbr_largest_disk = 2 * TiB;
constexpr std::size_t mbr_partition_limit = 4;

// The first disk with `number`, or the refusal.
struct DiskRef {
    Disk* disk = nullptr;
    std::optional<std::string> refusal;
};

DiskRef find_disk(std::vector<Disk>& disks, std::uint32_t number) {
    const Lookup d = require_disk(disks, number);
    if (d.refusal) return {nullptr, d.refusal};
    return {&disks[d.index], std::nullopt};
}

bool needs_alignment(const Partition& p) {
    return !is_free_area(p) && p.kind != PartitionKind::MicrosoftReserved && p.offset % MiB != 0;
}

// The next 1 MiB boundary, where the entry moves to keeping its end; none when
// the entry is no larger than the shift, as moving it would leave it without
// bytes (a partition silently lost from the plan): such an entry stays put.
std::optional<std::uint64_t> aligned_start(const Partition& p) {
    const std::uint64_t shift = MiB - p.offset % MiB;
    if (p.size <= shift) return std::nullopt;
    return checked_add(p.offset, shift);  // wraps only for an entry whose own end lies past 64 bits
}

void clear_copy_flags(Partition& copy) {
    copy.letter.reset();
    copy.is_boot_volume = false;
    copy.is_system_partition = false;
    copy.active = false;
}

}  // namespace

std::optional<std::string> apply_variant(const DeleteAllPartitions& op, std::vector<Disk>& disks) {
    const DiskRef d = find_disk(disks, op.disk);
    if (d.refusal) return d.refusal;
    std::vector<Partition>& entries = d.disk->partitions;
    if (entries.empty()) return "O disco não tem partições.";
    if (auto r = check_disk_without_windows(entries)) return r;
    if (std::all_of(entries.begin(), entries.end(), is_free_area)) return "O disco não tem partições.";
    entries.clear();
    return std::nullopt;
}

std::optional<std::string> apply_variant(const WipeDisk& op, std::vector<Disk>& disks) {
    const DiskRef d = find_disk(disks, op.disk);
    if (d.refusal) return d.refusal;
    if (auto r = check_disk_without_windows(d.disk->partitions)) return r;
    d.disk->partitions.clear();
    return std::nullopt;
}

std::optional<std::string> apply_variant(const ConvertDisk& op, std::vector<Disk>& disks) {
    const DiskRef d = find_disk(disks, op.disk);
    if (d.refusal) return d.refusal;
    Disk& disk = *d.disk;
    if (disk.style == op.target_style) return "O disco já usa este formato.";
    const bool to_mbr = op.target_style == PartitionStyle::Mbr;
    if (to_mbr) {
        if (auto r = check_disk_without_windows(disk.partitions)) return r;
        const auto kept = std::count_if(disk.partitions.begin(), disk.partitions.end(), [](const Partition& p) {
            return !is_free_area(p) && p.kind != PartitionKind::MicrosoftReserved;
        });
        if (static_cast<std::size_t>(kept) > mbr_partition_limit) return "Há mais de 4 partições; não cabem em MBR.";
        if (disk.size > mbr_largest_disk) return "MBR não suporta discos maiores que 2 TB.";
        remove_reserved_partitions(disk.partitions);
    }
    disk.style = op.target_style;
    for (Partition& p : disk.partitions) {
        if (is_free_area(p)) continue;
        if (to_mbr)
            p.kind = PartitionKind::Primary;
        else if (p.kind == PartitionKind::Primary || p.kind == PartitionKind::Logical)
            p.kind = PartitionKind::BasicData;
    }
    return std::nullopt;
}

std::optional<std::string> apply_variant(const AlignPartitions& op, std::vector<Disk>& disks) {
    const DiskRef d = find_disk(disks, op.disk);
    if (d.refusal) return d.refusal;
    const std::string already_aligned = "Todas as partições já estão alinhadas.";
    if (d.disk->partitions.empty()) return already_aligned;
    // The whole walk is judged before any entry moves, so a refusal edits nothing.
    bool any_moves = false;
    for (const Partition& p : d.disk->partitions) {
        if (!needs_alignment(p)) continue;
        if (auto r = check_not_windows_partition(p.is_boot_volume, p.is_system_partition)) return r;
        any_moves = any_moves || aligned_start(p).has_value();
    }
    if (!any_moves) return already_aligned;
    for (Partition& p : d.disk->partitions) {
        if (!needs_alignment(p)) continue;
        if (const auto start = aligned_start(p)) {
            p.size -= *start - p.offset;
            p.offset = *start;
        }
    }
    return std::nullopt;
}

std::optional<std::string> apply_variant(const CopyPartition& op, std::vector<Disk>& disks) {
    const DiskRef s = find_disk(disks, op.source_disk);
    if (s.refusal) return s.refusal;
    const Lookup e = require_partition_index(s.disk->partitions, op.source_id);
    if (e.refusal) return e.refusal;
    // A copy, not a reference: the target may be the source disk, whose list grows below.
    Partition copy = s.disk->partitions[e.index];
    if (is_free_area(copy)) return "Selecione uma partição de origem.";
    const std::uint64_t minimum = minimum_partition_size(copy);
    if (op.target_size < minimum) return "O destino precisa ter pelo menos " + format_size(minimum) + ".";
    const DiskRef t = find_disk(disks, op.target_disk);
    if (t.refusal) return t.refusal;
    Disk& target = *t.disk;
    if (auto r = check_partition_table_limit(target, false)) return r;
    if (auto r = check_free_area(target, op.target_offset, op.target_size)) return r;

    copy.id = op.new_id;
    copy.offset = op.target_offset;
    copy.size = op.target_size;
    clear_copy_flags(copy);
    if (target.style == PartitionStyle::Mbr) copy.kind = PartitionKind::Primary;
    target.partitions.push_back(std::move(copy));
    return std::nullopt;
}

std::optional<std::string> apply_variant(const CopyDisk& op, std::vector<Disk>& disks) {
    if (op.source_disk == op.target_disk) return "Origem e destino precisam ser discos diferentes.";
    const DiskRef s = find_disk(disks, op.source_disk);
    if (s.refusal) return s.refusal;
    const DiskRef t = find_disk(disks, op.target_disk);
    if (t.refusal) return t.refusal;
    Disk& target = *t.disk;
    if (auto r = check_disk_without_windows(target.partitions)) return r;
    std::vector<Partition> copies = copy_allocated_partitions(s.disk->partitions);
    if (copies.empty()) return "O disco de origem não tem partições.";

    const std::uint64_t limit = usable_end(target);
    double factor = 0.0;
    if (op.fit_to_disk) {
        const std::uint64_t room = target.size >= 2 * MiB ? target.size - 2 * MiB : 0;
        double total = 0.0;
        for (const Partition& p : copies) total += static_cast<double>(p.size);
        // With nothing to scale the factor is undefined; NaN makes every scaled size 0 (then 1 MiB).
        factor = total > 0.0 ? static_cast<double>(room) / total : std::numeric_limits<double>::quiet_NaN();
    } else {
        for (const Partition& p : copies) {
            const auto end = checked_add(p.offset, p.size);
            if (!end || *end > limit) return "O disco de destino é pequeno demais. Use \"Ajustar ao disco\".";
        }
    }

    // Every copy is measured before the target is touched, so a refusal edits nothing.
    const std::string does_not_fit = "Os dados não cabem no disco de destino.";
    std::uint64_t cursor = reserved_at_start;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        Partition& copy = copies[i];
        if (op.fit_to_disk) {
            std::uint64_t size = saturating_u64(static_cast<double>(copy.size) * factor);
            size -= size % MiB;
            copy.size = std::max(size, MiB);
        }
        if (copy.used && *copy.used > copy.size) return does_not_fit;
        if (op.fit_to_disk) {
            // Rounding every copy up to at least 1 MiB can carry the run past
            // the end of the target; such a plan would not fit the disk.
            const auto end = checked_add(cursor, copy.size);
            if (!end || *end > limit) return does_not_fit;
            copy.offset = cursor;
            cursor = *end;
        }
        copy.id = op.first_new_id + i;
        clear_copy_flags(copy);
    }
    target.style = s.disk->style;
    target.partitions = std::move(copies);
    return std::nullopt;
}

}  // namespace halvorine
