// Reading the system's disks and volumes. Only queries: every device and
// volume is opened with no access rights and closed again within the call.
// Never fails: whatever cannot be read is left out or left empty.
//
// The reader talks to the system through DiskSystem, so tests can hand it
// fake replies; read_disks() wires it to the platform layer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "disks/model.h"
#include "platform/platform.h"

namespace halvorine {

// One mounted volume, kept only during one read_disks call.
struct VolumeInfo {
    std::optional<std::uint64_t> used;
    std::string label;
    std::string file_system;
    std::optional<std::uint32_t> cluster_size;
    std::uint64_t offset = 0;
    std::optional<char> letter;
    std::uint32_t disk_number = 0;

    bool operator==(const VolumeInfo&) const = default;
};

// The system calls the reader makes, one member per platform function.
struct DiskSystem {
    std::function<std::optional<platform::DeviceHandle>(const std::string& path)> open_device;
    std::function<void(platform::DeviceHandle)> close_device;
    std::function<platform::IoctlReply(platform::DeviceHandle, std::uint32_t code,
                                       const std::vector<std::uint8_t>& input, std::size_t output_size)>
        device_ioctl;
    std::function<std::vector<std::string>()> volume_names;
    std::function<std::optional<std::vector<std::string>>(const std::string& volume_name)> volume_path_names;
    std::function<std::optional<platform::VolumeInformation>(const std::string& volume_name)> volume_information;
    std::function<std::optional<platform::DiskFreeSpace>(const std::string& volume_name)> disk_free_space;
    std::function<std::optional<platform::ClusterGeometry>(const std::string& volume_name)> cluster_geometry;
    std::function<std::optional<std::string>(const std::string& name)> get_env;
};

// The running system's DiskSystem (the POSIX stand-in finds nothing).
DiskSystem platform_disk_system();

// The largest layout reply the reader asks for when the system keeps saying
// the buffer is too small (16,384 entries).
inline constexpr std::size_t largest_layout_reply = 48 + 16384 * 144;

std::vector<VolumeInfo> read_volumes(const DiskSystem& system);
std::optional<Disk> read_disk(const DiskSystem& system, const std::vector<VolumeInfo>& volumes, std::uint32_t number);
std::vector<Disk> read_disks_in_range(const DiskSystem& system, const std::vector<VolumeInfo>& volumes,
                                      std::uint32_t first, std::uint32_t end);
// On the first disk holding the boot volume, marks the partitions Windows
// starts from; touches no other disk.
void mark_system_partitions(std::vector<Disk>& disks);
// Volumes, then disks 0 to 63, then the system flags.
std::vector<Disk> read_disks(const DiskSystem& system);

// The disks of the running system, ascending by number.
std::vector<Disk> read_disks();

}  // namespace halvorine
