/*
 * Carries out one operation on a disk list in memory and returns the refusal text for the user, or
 * nothing on success. apply_operation sends the operation through std::visit to the matching
 * apply_variant and then normalises the disks. A variant finds its disk and entry through Named,
 * runs its checks and edits the entries in place. Calling apply_operation_to_layout directly
 * leaves out the normalising, so the list may then hold uncovered gaps or entries out of order.
 */
#include "ops/apply.h"

#include <algorithm>
#include <utility>

#include "disks/names.h"
#include "ops/describe.h"
#include "ops/normalise.h"
#include "ops/rules.h"
#include "ops/variant_rules.h"

namespace halvorine {
namespace {

// Only these three can be shrunk or grown in the plan.
bool resizable_file_system(const std::string& name) { return name == "NTFS" || name == "Ext4" || name == "FAT32"; }

std::optional<std::string> windows_partition_rule(const Partition& p) {
    return check_not_windows_partition(p.is_boot_volume, p.is_system_partition);
}

// The disk and the entry an operation names, looked up in that order; the
// pointers stay valid until the disk's list is resized.
struct Named {
    Disk* disk = nullptr;
    std::size_t index = 0;
    Partition* entry = nullptr;
    // Test this before using the pointers, which may be null when it is set. After find_disk alone
    // `entry` is null even without a refusal.
    std::optional<std::string> refusal;
};

Named find_disk(std::vector<Disk>& disks, std::uint32_t number) {
    const Lookup d = require_disk(disks, number);
    Named named;
    if (d.refusal)
        named.refusal = d.refusal;
    else
        named.disk = &disks[d.index];
    return named;
}

// An earlier refusal passes straight through, so a missing disk is reported before a missing
// entry. Given a Named that already has an entry, it looks up another one on the same disk and
// leaves the caller's copy alone, which is how merging gets its second partition.
Named find_entry(Named named, std::uint64_t id) {
    if (named.refusal) return named;
    const Lookup e = require_partition_index(named.disk->partitions, id);
    if (e.refusal) {
        named.refusal = e.refusal;
        return named;
    }
    named.index = e.index;
    named.entry = &named.disk->partitions[e.index];
    return named;
}

Named find_disk_and_entry(std::vector<Disk>& disks, std::uint32_t number, std::uint64_t id) {
    return find_entry(find_disk(disks, number), id);
}

}  // namespace

std::optional<std::string> apply_operation(const Operation& operation, std::vector<Disk>& disks) {
    // Every variant runs all of its checks before its first edit, so a refusal
    // has touched nothing and the list needs no copy (the queue is applied
    // again on every undo). The property tests hold each variant to that.
    if (auto refusal = apply_operation_to_layout(operation, disks)) return refusal;
    // Runs over every disk, not only the one the operation names, and is reached only after
    // success.
    for (Disk& disk : disks) normalise_disk(disk);
    return std::nullopt;
}

// Overload resolution picks the variant, so a new operation type without its own apply_variant
// fails to compile.
std::optional<std::string> apply_operation_to_layout(const Operation& operation, std::vector<Disk>& disks) {
    return std::visit([&](const auto& op) { return apply_variant(op, disks); }, operation);
}

std::optional<std::string> apply_variant(const ResizeMove& op, std::vector<Disk>& disks) {
    const Named n = find_disk_and_entry(disks, op.disk, op.id);
    if (n.refusal) return n.refusal;
    Partition& e = *n.entry;
    if (is_free_area(e)) return "Selecione uma partição.";
    // A partition flagged as used by Windows may still change its size, as long as its start stays
    // where it is.
    if (has_windows_flag(e) && op.new_offset != e.offset) return "Não é possível mover uma partição em uso pelo Windows.";
    const std::uint64_t minimum = minimum_partition_size(e);
    if (op.new_size < minimum) return "O tamanho mínimo é " + format_size(minimum) + ".";
    const auto [lower, upper] = free_range_around(*n.disk, op.id);
    // The new extent must lie inside the range around the partition, and a sum that overflows is
    // refused like one that is too long. In a range from 100 to 500, offset 200 with size 300 ends
    // exactly at 500 and fits; size 301 does not.
    const auto new_end = checked_add(op.new_offset, op.new_size);
    if (op.new_offset < lower || !new_end || *new_end > upper) return "Não há espaço livre adjacente suficiente.";
    // Only growth depends on the file system here; a smaller size has already been held against
    // the minimum above.
    if (op.new_size > e.size && !resizable_file_system(e.file_system))
        return "Este sistema de arquivos não pode ser redimensionado.";
    e.offset = op.new_offset;
    e.size = op.new_size;
    return std::nullopt;
}

// The letter, label and size are checked before the disk is even looked up, so their refusals come
// first when several apply.
std::optional<std::string> apply_variant(const CreatePartition& op, std::vector<Disk>& disks) {
    if (auto r = check_letter_available(disks, op.letter)) return r;
    if (auto r = check_label(op.file_system, op.label)) return r;
    if (auto r = check_size_for_file_system(op.file_system, op.size)) return r;
    const Named n = find_disk(disks, op.disk);
    if (n.refusal) return n.refusal;
    Disk& disk = *n.disk;
    if (auto r = check_partition_table_limit(disk, op.logical)) return r;
    if (auto r = check_free_area(disk, op.offset, op.size)) return r;
    // Appended at the end whatever its offset, so the list need not be in disk order when this
    // returns.
    disk.partitions.push_back(new_partition_entry(disk.style, op.new_id, op.offset, op.size, op.file_system, op.label,
                                                  op.letter, op.logical));
    return std::nullopt;
}

std::optional<std::string> apply_variant(const DeletePartition& op, std::vector<Disk>& disks) {
    const Named n = find_disk_and_entry(disks, op.disk, op.id);
    if (n.refusal) return n.refusal;
    if (auto r = windows_partition_rule(*n.entry)) return r;
    if (is_free_area(*n.entry)) return "Não há partição para excluir.";
    // The entry simply goes; no free area is put in its place here. The index is still right
    // because nothing has changed the list since the lookup.
    n.disk->partitions.erase(n.disk->partitions.begin() + static_cast<std::ptrdiff_t>(n.index));
    return std::nullopt;
}

std::optional<std::string> apply_variant(const FormatPartition& op, std::vector<Disk>& disks) {
    const Named n = find_disk_and_entry(disks, op.disk, op.id);
    if (n.refusal) return n.refusal;
    Partition& e = *n.entry;
    if (auto r = windows_partition_rule(e)) return r;
    if (is_free_area(e) || e.kind == PartitionKind::MicrosoftReserved) return "Esta área não pode ser formatada.";
    if (auto r = check_label(op.file_system, op.label)) return r;
    // Formatting keeps the partition's extent, so the size checked is the present one.
    if (auto r = check_size_for_file_system(op.file_system, e.size)) return r;
    e.file_system = file_system_layout_name(op.file_system);
    e.label = op.label;
    e.used = 0;
    // A cluster size of 0 in the operation is stored as no value.
    e.cluster_size = op.cluster_size != 0 ? std::optional<std::uint32_t>(op.cluster_size) : std::nullopt;
    return std::nullopt;
}

std::optional<std::string> apply_variant(const ChangeLetter& op, std::vector<Disk>& disks) {
    if (auto r = check_letter_available(disks, op.letter)) return r;
    const Named n = find_disk_and_entry(disks, op.disk, op.id);
    if (n.refusal) return n.refusal;
    Partition& e = *n.entry;
    // Narrower than windows_partition_rule: only the boot volume is refused, not a system
    // partition as such.
    if (e.is_boot_volume) return "A letra do volume do Windows não pode ser alterada.";
    if (is_free_area(e) || e.kind == PartitionKind::MicrosoftReserved) return "Esta área não aceita letra.";
    e.letter = op.letter;
    return std::nullopt;
}

std::optional<std::string> apply_variant(const ChangeLabel& op, std::vector<Disk>& disks) {
    const Named n = find_disk_and_entry(disks, op.disk, op.id);
    if (n.refusal) return n.refusal;
    Partition& e = *n.entry;
    // The label is judged by the rules of the file system the partition has at this point of the
    // plan, which an earlier queued operation may have changed.
    const auto kind = parse_file_system(e.file_system);
    if (!kind) return "Esta partição não aceita rótulo.";
    if (auto r = check_label(*kind, op.label)) return r;
    e.label = op.label;
    return std::nullopt;
}

std::optional<std::string> apply_variant(const SplitPartition& op, std::vector<Disk>& disks) {
    if (auto r = check_letter_available(disks, op.letter)) return r;
    const Named d = find_disk(disks, op.disk);
    if (d.refusal) return d.refusal;
    Disk& disk = *d.disk;
    // Looked up without refusing, because the table limit needs to know whether the new part will
    // be logical. An unknown id counts as not logical here and is refused by find_entry below,
    // after the limit check.
    const Partition* named = partition_with_id(disk, op.id);
    const bool logical = named != nullptr && named->kind == PartitionKind::Logical;
    if (auto r = check_partition_table_limit(disk, logical)) return r;
    const Named n = find_entry(d, op.id);
    if (n.refusal) return n.refusal;
    Partition& e = *n.entry;
    const std::string cannot_split = "Esta partição não pode ser dividida.";
    const auto kind = parse_file_system(e.file_system);
    if (is_free_area(e) || !kind) return cannot_split;
    // A file system can be known and still have no minimum for a split part; such a partition
    // cannot be split.
    const auto least_part = split_part_minimum(*kind);
    if (!least_part) return cannot_split;
    const std::string no_room = "O tamanho escolhido não permite a divisão.";
    if (op.kept_size < minimum_partition_size(e)) return no_room;
    // What remains must hold at least the smallest part. For size 1000 and a least part of 100,
    // keeping 900 is accepted and keeping 901 refused. The same test keeps the subtraction below
    // from going under zero.
    const auto needed = checked_add(op.kept_size, *least_part);
    const auto new_offset = checked_add(e.offset, op.kept_size);
    if (!needed || *needed > e.size || !new_offset) return no_room;

    // Taken before `e.size` is overwritten, since it needs the full old size.
    const std::uint64_t new_size = e.size - op.kept_size;
    e.size = op.kept_size;
    // `e` dies with the push_back below; nothing of it is read afterwards.
    disk.partitions.push_back(
        new_partition_entry(disk.style, op.new_id, *new_offset, new_size, *kind, std::string(), op.letter, logical));
    return std::nullopt;
}

std::optional<std::string> apply_variant(const MergePartitions& op, std::vector<Disk>& disks) {
    const Named k = find_disk_and_entry(disks, op.disk, op.kept_id);
    if (k.refusal) return k.refusal;
    // Both entries point into the same list, so neither may be used once an element has been
    // erased.
    const Named a = find_entry(k, op.absorbed_id);
    if (a.refusal) return a.refusal;
    Partition& kept = *k.entry;
    const Partition& absorbed = *a.entry;
    // Only the absorbed side is held to the Windows rule; the partition that is kept may belong to
    // Windows.
    if (auto r = windows_partition_rule(absorbed)) return r;
    if (kept.file_system != "NTFS" || is_free_area(kept)) return "A partição de destino precisa ser NTFS.";

    const std::string not_adjacent = "Só é possível mesclar com a área imediatamente à direita.";
    const std::vector<Partition>& entries = k.disk->partitions;
    if (!is_free_area(absorbed)) {
        // The absorbed partition has to come directly after the kept one in this id list. Offsets
        // are not compared, so a gap between the two does not prevent the merge.
        const std::vector<std::uint64_t> ids = allocated_partition_ids(entries);
        const auto at = std::find(ids.begin(), ids.end(), kept.id);
        if (at == ids.end() || std::next(at) == ids.end() || *std::next(at) != absorbed.id) return not_adjacent;
    } else {
        const auto kept_end = checked_add(kept.offset, kept.size);
        if (!kept_end || absorbed.offset < *kept_end) return not_adjacent;
        // A free area need not touch the kept partition, but no partition may start between them.
        // If the kept one ends at 500 and the free area starts at 520, a partition at 510 blocks
        // the merge, while another free area at 510 does not.
        const bool partition_between = std::any_of(entries.begin(), entries.end(), [&](const Partition& p) {
            return !is_free_area(p) && p.offset >= *kept_end && p.offset < absorbed.offset;
        });
        if (partition_between) return not_adjacent;
    }
    // The grown partition must still be expressible: its new end is the absorbed entry's.
    const auto absorbed_end = checked_add(absorbed.offset, absorbed.size);
    // Also keeps the subtraction below from wrapping.
    if (!absorbed_end || *absorbed_end < kept.offset) return not_adjacent;

    // Measured up to the absorbed end, not added up, so a gap in between is swallowed too. Offset
    // 100 with size 400 and an absorbed entry from 520 to 600 give a size of 500, including the 20
    // of the gap.
    kept.size = *absorbed_end - kept.offset;
    // The sum is known only if both usages are; one unknown side makes the result unknown.
    if (kept.used && absorbed.used)
        kept.used = saturating_add(*kept.used, *absorbed.used);
    else
        kept.used.reset();
    // Comes last because `absorbed` refers to the element being erased. The entry of a free area
    // is not removed here, so the grown partition overlaps it when this returns.
    if (!is_free_area(absorbed))
        k.disk->partitions.erase(k.disk->partitions.begin() + static_cast<std::ptrdiff_t>(a.index));
    return std::nullopt;
}

std::optional<std::string> apply_variant(const WipePartition& op, std::vector<Disk>& disks) {
    const Named n = find_disk_and_entry(disks, op.disk, op.id);
    if (n.refusal) return n.refusal;
    Partition& e = *n.entry;
    if (auto r = windows_partition_rule(e)) return r;
    if (is_free_area(e)) return "Selecione uma partição.";
    // The entry stays with its place, size and letter; only the contents are emptied. Usage
    // becomes a known 0, not unknown.
    e.file_system = "RAW";
    e.label.clear();
    e.used = 0;
    return std::nullopt;
}

std::optional<std::string> apply_variant(const ConvertToNtfs& op, std::vector<Disk>& disks) {
    const Named n = find_disk_and_entry(disks, op.disk, op.id);
    if (n.refusal) return n.refusal;
    Partition& e = *n.entry;
    if (auto r = windows_partition_rule(e)) return r;
    if (e.file_system != "FAT32") return "A conversão sem perda só vale para volumes FAT32.";
    // Only the name changes; label, usage and size are carried over.
    e.file_system = "NTFS";
    return std::nullopt;
}

std::optional<std::string> apply_variant(const SetHidden& op, std::vector<Disk>& disks) {
    const Named n = find_disk_and_entry(disks, op.disk, op.id);
    if (n.refusal) return n.refusal;
    Partition& e = *n.entry;
    if (auto r = windows_partition_rule(e)) return r;
    e.hidden = op.hide;
    // Hiding drops the letter, and showing the partition again does not bring it back.
    if (op.hide) e.letter.reset();
    return std::nullopt;
}

std::optional<std::string> apply_variant(const SetActive& op, std::vector<Disk>& disks) {
    const Named d = find_disk(disks, op.disk);
    if (d.refusal) return d.refusal;
    // Tested before the entry is looked up, so a disk of another style gets this message even for
    // an unknown id.
    if (d.disk->style != PartitionStyle::Mbr) return "Só discos MBR têm partição ativa.";
    const Named n = find_entry(d, op.id);
    if (n.refusal) return n.refusal;
    if (n.entry->kind != PartitionKind::Primary) return "Somente uma partição primária pode ser ativa.";
    // Clearing every flag first, the target's included, leaves exactly one active partition on the
    // disk, also when the target was already active.
    for (Partition& p : n.disk->partitions) p.active = false;
    n.entry->active = true;
    return std::nullopt;
}

}  // namespace halvorine
