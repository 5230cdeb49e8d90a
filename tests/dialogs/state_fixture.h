// An application state over two small disks, with the system's disk reading
// and drive letters played by a fake the test can change between calls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "disks/free_areas.h"
#include "disks/model.h"
#include "main/app_state.h"

namespace halvorine::test {

// Shared by the test and the queries made from it. A test can edit the disks or letters at any
// time, and the next query returns the new values; `reads` counts the disk queries only.
struct FakeSystem {
    std::vector<Disk> disks;
    std::vector<char> present_letters;
    int reads = 0;
};

// Both lambdas hold their own shared pointer, so the fake lives as long as the queries do, even if
// the test lets go of it first.
inline SystemQueries fake_queries(const std::shared_ptr<FakeSystem>& system) {
    return SystemQueries{
        [system] {
            ++system->reads;
            // Returned by value, so the caller gets a copy and cannot alter the fake's disks
            // through it.
            return system->disks;
        },
        [system] { return system->present_letters; },
    };
}

inline Partition ntfs(std::uint64_t id, std::uint64_t offset, std::uint64_t size, std::optional<char> letter) {
    Partition p;
    p.id = id;
    p.offset = offset;
    p.size = size;
    p.letter = letter;
    p.file_system = "NTFS";
    // A quarter counts as used: the 20 GiB partition D: holds 5 GiB.
    p.used = size / 4;
    p.cluster_size = 4096;
    p.kind = PartitionKind::BasicData;
    return p;
}

inline Disk gpt_disk(std::uint32_t number, std::uint64_t size, std::vector<Partition> entries) {
    Disk disk;
    disk.model = "Disco de teste";
    disk.bus = "SATA";
    disk.partitions = std::move(entries);
    disk.size = size;
    disk.number = number;
    disk.bytes_per_sector = 512;
    disk.style = PartitionStyle::Gpt;
    // Comes last, once the size and the partitions are set, because the free areas are what the
    // partitions leave of the disk.
    add_unallocated_areas(disk);
    return disk;
}

// Disk 3: 31 C: (the running Windows), 32 D:, then free space.
// Disk 7: 71 E: exFAT "Fotos", then free space.
inline constexpr std::uint64_t windows_id = 31;
inline constexpr std::uint64_t data_id = 32;
inline constexpr std::uint64_t photos_id = 71;

inline std::vector<Disk> two_disks() {
    Partition windows = ntfs(windows_id, MiB, 40 * GiB, 'C');
    windows.is_boot_volume = true;
    Partition photos = ntfs(photos_id, MiB, 10 * GiB, 'E');
    photos.file_system = "exFAT";
    photos.label = "Fotos";
    // D: starts exactly where C: ends, at 1 MiB + 40 GiB, so there is no gap between them. It ends
    // at 1 MiB + 60 GiB, which leaves just under 40 GiB free.
    return {gpt_disk(3, 100 * GiB, {windows, ntfs(data_id, MiB + 40 * GiB, 20 * GiB, 'D')}),
            gpt_disk(7, 50 * GiB, {photos})};
}

// The first free area of a disk in `disks`.
inline const Partition* first_free_area(const std::vector<Disk>& disks, std::uint32_t number) {
    // The result points into the caller's vector: it is valid only while that vector lives
    // unchanged, so don't pass a temporary.
    for (const Disk& disk : disks)
        if (disk.number == number)
            for (const Partition& p : disk.partitions)
                if (is_free_area(p)) return &p;
    // Reached when the disk has no free area or no disk has that number.
    return nullptr;
}

struct StateWithFakeSystem {
    std::shared_ptr<FakeSystem> system = std::make_shared<FakeSystem>();
    AppState state;

    explicit StateWithFakeSystem(std::vector<Disk> disks = two_disks(), std::vector<char> present = {'C', 'D', 'E'},
                                 bool demo = false) {
        // The fake has to be filled before the state is built, because building it already reads
        // the disks once; tests therefore count reads from 1.
        system->disks = std::move(disks);
        system->present_letters = std::move(present);
        state = new_app_state(demo, std::nullopt, fake_queries(system));
    }
};

}  // namespace halvorine::test
