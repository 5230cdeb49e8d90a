// Small disk lists and application states for the main view's tests, built
// in a line each; the system's disk reading is a counter the test can read.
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

namespace halvorine::view_test {

inline Partition part(std::uint64_t id, std::uint64_t offset, std::uint64_t size, std::optional<char> letter,
                      std::string file_system = "NTFS", std::string label = "") {
    Partition p;
    p.id = id;
    p.offset = offset;
    p.size = size;
    p.letter = letter;
    p.file_system = std::move(file_system);
    p.label = std::move(label);
    p.used = size / 4;
    p.cluster_size = 4096;
    p.kind = PartitionKind::BasicData;
    return p;
}

inline Disk disk(std::uint32_t number, std::uint64_t size, std::vector<Partition> entries,
                 PartitionStyle style = PartitionStyle::Gpt) {
    Disk d;
    d.model = "Disco de teste";
    d.bus = "SATA";
    d.partitions = std::move(entries);
    d.size = size;
    d.number = number;
    d.bytes_per_sector = 512;
    d.style = style;
    add_unallocated_areas(d);
    return d;
}

// Disk 0: 11 C: (40 GiB), 12 D: (20 GiB), then free space; disk 1 (MBR):
// 21 E: FAT32, then free space.
inline std::vector<Disk> sample_disks() {
    Partition windows = part(11, MiB, 40 * GiB, 'C', "NTFS", "Sistema");
    windows.is_boot_volume = true;
    return {disk(0, 100 * GiB, {windows, part(12, MiB + 40 * GiB, 20 * GiB, 'D', "NTFS", "Dados")}),
            disk(1, 50 * GiB, {part(21, MiB, 10 * GiB, 'E', "FAT32", "Fotos")}, PartitionStyle::Mbr)};
}

struct CountingSystem {
    std::vector<Disk> disks;
    int reads = 0;
};

// A state over `disks` as if they had been read from the system; a refresh
// reads `system->disks` again.
struct ViewState {
    std::shared_ptr<CountingSystem> system = std::make_shared<CountingSystem>();
    AppState state;

    explicit ViewState(std::vector<Disk> disks = sample_disks()) {
        system->disks = disks;
        auto shared = system;
        state = new_app_state(false, std::nullopt,
                              SystemQueries{[shared] {
                                                ++shared->reads;
                                                return shared->disks;
                                            },
                                            [] { return std::vector<char>{}; }});
        system->reads = 0;
    }
};

inline std::uint64_t first_free_id(const Disk& d) {
    for (const Partition& p : d.partitions)
        if (is_free_area(p)) return p.id;
    return 0;
}

}  // namespace halvorine::view_test
