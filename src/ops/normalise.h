// Deriving the free areas after an accepted operation. The result is always
// exactly that of add_unallocated_areas; these only avoid its two full sorts
// when the list is already in order (the queue is applied again on every undo).
#pragma once

#include "disks/model.h"

namespace halvorine {

// True when add_unallocated_areas would leave the disk exactly as it is.
bool is_normalised(const Disk& disk);
// Same effect as add_unallocated_areas(disk).
void normalise_disk(Disk& disk);

}  // namespace halvorine
