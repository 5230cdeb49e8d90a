// Planning speed on a large machine: 8 disks of 128 partitions each. The
// interface rebuilds the planned list from the whole queue on undo, within a frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "disks/free_areas.h"
#include "ops/apply.h"

namespace halvorine {
namespace {

constexpr int disk_count = 8;
constexpr int partitions_per_disk = 128;
constexpr std::uint64_t slot = 2 * GiB;  // each partition is followed by free space up to the next slot

std::vector<Disk> big_layout() {
    std::vector<Disk> disks;
    for (std::uint32_t n = 0; n < disk_count; ++n) {
        Disk disk;
        disk.model = "Disco de medição";
        disk.bus = "NVMe";
        disk.number = n;
        disk.bytes_per_sector = 512;
        disk.size = slot * (partitions_per_disk + 1);
        disk.style = PartitionStyle::Gpt;
        for (std::uint64_t i = 0; i < partitions_per_disk; ++i) {
            Partition p;
            p.id = read_partition_id(n, i);
            p.offset = MiB + i * slot;
            p.size = GiB;
            p.used = GiB / 4;
            p.cluster_size = 4096;
            p.file_system = "NTFS";
            p.label = "Volume " + std::to_string(i);
            p.kind = PartitionKind::BasicData;
            disk.partitions.push_back(p);
        }
        add_unallocated_areas(disk);
        disks.push_back(disk);
    }
    return disks;
}

std::uint64_t free_after(std::uint64_t i) { return MiB + i * slot + GiB; }

// A mix of what users queue, in groups of four on one disk: a label, a resize
// into the free space after a partition, a deletion, and a new partition in a
// free area (a GPT disk holds at most 128, so the deletion makes room for it).
std::optional<char> letter_for(std::uint64_t group) {
    if (group >= 20) return std::nullopt;
    return static_cast<char>('D' + group);
}

std::vector<Operation> hundred_operations() {
    std::vector<Operation> ops;
    std::uint64_t counter = 1;
    for (std::uint64_t group = 0; group < 25; ++group) {
        const std::uint32_t disk = static_cast<std::uint32_t>(group % disk_count);
        const std::uint64_t i = (group * 7) % (partitions_per_disk - 4);
        ops.push_back(ChangeLabel{.label = "Plano " + std::to_string(group), .id = read_partition_id(disk, i), .disk = disk});
        ops.push_back(ResizeMove{.id = read_partition_id(disk, i + 1), .new_offset = MiB + (i + 1) * slot,
                                 .new_size = GiB + 256 * MiB, .disk = disk});
        ops.push_back(DeletePartition{.id = read_partition_id(disk, i + 2), .disk = disk});
        ops.push_back(CreatePartition{.new_id = new_partition_id(counter++), .offset = free_after(i + 3) + 512 * MiB,
                                      .size = 256 * MiB, .letter = letter_for(group), .disk = disk});
    }
    return ops;
}

void BM_ApplyChangeLabel(benchmark::State& state) {
    std::vector<Disk> disks = big_layout();
    const Operation op = ChangeLabel{.label = "Novo", .id = read_partition_id(3, 64), .disk = 3};
    for (auto _ : state)
        if (apply_operation(op, disks)) state.SkipWithError("the label change was refused");
}
BENCHMARK(BM_ApplyChangeLabel)->Unit(benchmark::kMicrosecond);

void BM_ApplyResize(benchmark::State& state) {
    std::vector<Disk> disks = big_layout();
    bool grow = true;
    for (auto _ : state) {
        const Operation op = ResizeMove{.id = read_partition_id(5, 100), .new_offset = MiB + 100 * slot,
                                        .new_size = grow ? GiB + 512 * MiB : GiB, .disk = 5};
        if (apply_operation(op, disks)) state.SkipWithError("the resize was refused");
        grow = !grow;
    }
}
BENCHMARK(BM_ApplyResize)->Unit(benchmark::kMicrosecond);

void BM_ApplyCreateIntoFreeArea(benchmark::State& state) {
    std::vector<Disk> base = big_layout();
    // Room for one more on the full disk.
    if (apply_operation(DeletePartition{.id = read_partition_id(2, 10), .disk = 2}, base))
        state.SkipWithError("the deletion was refused");
    const Operation op = CreatePartition{.new_id = new_partition_id(1), .offset = free_after(64), .size = 512 * MiB,
                                         .letter = 'Q', .disk = 2};
    std::vector<Disk> disks = base;
    const Operation undo = DeletePartition{.id = new_partition_id(1), .disk = 2};
    for (auto _ : state) {
        if (apply_operation(op, disks)) state.SkipWithError("the creation was refused");
        state.PauseTiming();
        if (apply_operation(undo, disks)) state.SkipWithError("the undo was refused");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApplyCreateIntoFreeArea)->Unit(benchmark::kMicrosecond);

void BM_ApplyRefused(benchmark::State& state) {
    std::vector<Disk> disks = big_layout();
    // Disk 6 is full (128 entries): checked, refused, and the list left alone.
    const Operation op = CreatePartition{.new_id = new_partition_id(1), .offset = free_after(10), .size = slot,
                                         .disk = 6};
    for (auto _ : state)
        if (!apply_operation(op, disks)) state.SkipWithError("the overlapping creation was accepted");
}
BENCHMARK(BM_ApplyRefused)->Unit(benchmark::kMicrosecond);

// The undo path: a copy of the current list, then the whole queue again in order.
void BM_RebuildPlanFromHundredOperations(benchmark::State& state) {
    const std::vector<Disk> current = big_layout();
    const std::vector<Operation> queue = hundred_operations();
    std::size_t refused = 0;
    for (auto _ : state) {
        std::vector<Disk> planned = current;
        for (const Operation& op : queue)
            if (apply_operation(op, planned)) ++refused;
        benchmark::DoNotOptimize(planned);
    }
    if (refused != 0) state.SkipWithError("an operation of the queue was refused");
}
BENCHMARK(BM_RebuildPlanFromHundredOperations)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace halvorine

BENCHMARK_MAIN();
