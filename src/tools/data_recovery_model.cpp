/*
 * Turns disks and partitions into heading and card texts, leaving the drawing to the caller.
 */
#include "tools/data_recovery_model.h"

#include "disks/names.h"

namespace halvorine {

namespace {

std::string card_file_system(const Partition& entry) {
    if (!entry.file_system.empty()) return entry.file_system;
    // With no file-system name, the text depends on whether `used` is set.
    return entry.used ? "Outros" : "Não lido";
}

}  // namespace

std::string recovery_disk_heading(const Disk& disk) {
    return disk_name(disk) + " (" + disk_description(disk) + ")";
}

std::vector<RecoveryCard> recovery_cards(const std::vector<Partition>& partitions) {
    std::vector<RecoveryCard> cards;
    for (const Partition& entry : partitions) {
        // Skipped entries leave no gap, so a card's position is not its partition's.
        if (entry.kind == PartitionKind::Unallocated || entry.kind == PartitionKind::MicrosoftReserved) continue;
        cards.push_back({partition_short_name(entry), card_file_system(entry) + " • " + format_size_short(entry.size)});
    }
    return cards;
}

}  // namespace halvorine
