/*
 * Pins the bit layout of partition ids from three sources, and the disk an operation is counted
 * under: for a copy, its source.
 */
#include <gtest/gtest.h>

#include "disks/model.h"
#include "ops/operation.h"

namespace halvorine {
namespace {

TEST(PartitionIds, SourcesOccupyDifferentHighBits) {
    EXPECT_EQ(read_partition_id(0, 0), (std::uint64_t{1} << 40) + 1);
    // 214,388,703,232 / 1024 = 209,363,968: the low bits hold the offset in KiB.
    EXPECT_EQ(free_area_id(1, 214'388'703'232), (std::uint64_t{1} << 63) + (std::uint64_t{1} << 52) + 209'363'968);
    EXPECT_EQ(new_partition_id(1), (std::uint64_t{1} << 62) + 2);
}

TEST(Operations, DiskOfCopiesIsTheSource) {
    EXPECT_EQ(operation_disk(Operation{CopyDisk{.first_new_id = 1, .source_disk = 3, .target_disk = 4}}), 3u);
    EXPECT_EQ(operation_disk(Operation{DeletePartition{.id = 1, .disk = 2}}), 2u);
}

}  // namespace
}  // namespace halvorine
