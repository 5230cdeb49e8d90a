// What the data-recovery tab shows, as plain values: a heading per disk and a
// card per partition that could hold lost files. Nothing is scanned.
#pragma once

#include <string>
#include <vector>

#include "disks/model.h"

namespace halvorine {

struct RecoveryCard {
    std::string title;   // "{}:{}" with letter and label, else "*:{}"
    std::string detail;  // "{} • {}": the file-system text and the short size
    bool operator==(const RecoveryCard&) const = default;
};

// "{} ({})" with the disk's name and description.
std::string recovery_disk_heading(const Disk& disk);

// One card per entry that is neither a free area nor a Microsoft reserved
// partition, in list order.
std::vector<RecoveryCard> recovery_cards(const std::vector<Partition>& partitions);

}  // namespace halvorine
