/*
 * Reads the machine's disks through the functions in DiskSystem and builds the Disk model from the
 * replies. Volumes are read first, because each partition in a disk's layout gets its letter,
 * label and usage from the volume that starts at the same disk and offset. Free areas are added
 * disk by disk, and the system partitions are marked last, once the boot volume is known. A volume
 * or disk that cannot be read is left out without stopping the rest.
 */
#include "disks/reader.h"

#include <algorithm>

#include "disks/free_areas.h"
#include "disks/replies.h"

namespace halvorine {
namespace {

// Closes the device however the reading ends.
class OpenDevice {
public:
    OpenDevice(const DiskSystem& system, platform::DeviceHandle handle) : system_(system), handle_(handle) {}
    ~OpenDevice() { system_.close_device(handle_); }
    // A copy would close the same handle a second time.
    OpenDevice(const OpenDevice&) = delete;
    OpenDevice& operator=(const OpenDevice&) = delete;
    platform::DeviceHandle handle() const { return handle_; }

private:
    // Held by reference, so the DiskSystem must outlive this object.
    const DiskSystem& system_;
    platform::DeviceHandle handle_;
};

// Asks once with `size` bytes of room; when the system answers that the
// buffer is too small, asks again with twice the room, up to `largest`.
// None on failure.
std::optional<std::vector<std::uint8_t>> ask(const DiskSystem& system, const OpenDevice& device, std::uint32_t code,
                                             const std::vector<std::uint8_t>& input, std::size_t size,
                                             std::size_t largest) {
    for (;;) {
        platform::IoctlReply reply = system.device_ioctl(device.handle(), code, input, size);
        if (reply.status == platform::IoctlStatus::Ok) return std::move(reply.bytes);
        // Having failed at the largest size ends the loop; any other failure ends it at once,
        // since more room would not help.
        if (reply.status != platform::IoctlStatus::BufferTooSmall || size >= largest) return std::nullopt;
        // The cap lets the last try use exactly the largest size: from 40000 with a limit of 65536
        // the next try is 65536, not 80000.
        size = std::min(largest, size * 2);
    }
}

// Windows opens the volume itself only when its name has no trailing backslash; with one, the name
// means the root folder.
std::string without_trailing_backslashes(std::string name) {
    while (!name.empty() && name.back() == '\\') name.pop_back();
    return name;
}

// Both the disk and the exact starting offset must agree. Null means no listed volume starts
// there.
const VolumeInfo* matching_volume(const std::vector<VolumeInfo>& volumes, std::uint32_t disk_number,
                                  std::uint64_t offset) {
    for (const VolumeInfo& volume : volumes) {
        if (volume.disk_number == disk_number && volume.offset == offset) return &volume;
    }
    return nullptr;
}

// Combines a layout entry with its volume, if there is one. Without a volume the letter, label and
// cluster size stay absent or empty, and the partition cannot be the boot volume. The id comes
// from the disk number and the entry's table index, not from its offset.
Partition read_partition(const LayoutEntry& entry, std::uint32_t number, const std::vector<VolumeInfo>& volumes,
                         char32_t boot) {
    Partition p;
    p.id = read_partition_id(number, entry.table_index);
    p.offset = entry.offset;
    p.size = entry.size;
    p.active = entry.active;
    p.kind = entry.kind;
    if (const VolumeInfo* volume = matching_volume(volumes, number, entry.offset)) {
        p.letter = volume->letter;
        p.label = volume->label;
        p.file_system = volume->file_system;
        // Limited to the entry's size, so the used bytes never exceed the partition they are shown
        // in.
        if (volume->used) p.used = std::min(*volume->used, entry.size);
        p.cluster_size = volume->cluster_size;
        // A volume without a letter never counts as the boot volume, whatever `boot` holds.
        p.is_boot_volume = volume->letter && static_cast<char32_t>(static_cast<unsigned char>(*volume->letter)) == boot;
    }
    // Fills in only what the volume left empty; a file system name that was read is kept.
    if (p.kind == PartitionKind::EfiSystem && p.file_system.empty()) p.file_system = "FAT32";
    // A reserved partition counts as completely full.
    if (p.kind == PartitionKind::MicrosoftReserved) p.used = p.size;
    return p;
}

}  // namespace

// A volume needs a handle and an extent to be listed, since matching depends on its disk and
// offset. The later queries are optional: each one that fails leaves only its own fields unset.
// The handle is closed at the end of each round, also when `continue` cuts it short.
std::vector<VolumeInfo> read_volumes(const DiskSystem& system) {
    std::vector<VolumeInfo> volumes;
    for (const std::string& name : system.volume_names()) {
        // Only the open call gets the shortened name; the queries further down use the name as
        // listed.
        const std::optional<platform::DeviceHandle> handle = system.open_device(without_trailing_backslashes(name));
        if (!handle) continue;
        const OpenDevice device(system, *handle);

        // Room for 8 extents; a volume spread over more asks again with more.
        const std::optional<std::vector<std::uint8_t>> extents =
            ask(system, device, platform::ioctl_volume_get_volume_disk_extents, {}, extents_reply_size, 64 * 1024);
        if (!extents) continue;
        // A single extent places the volume, so one that spans several areas is matched to one
        // partition only.
        const std::optional<VolumeExtent> first_extent = parse_volume_extents(*extents);
        if (!first_extent) continue;

        VolumeInfo volume;
        volume.disk_number = first_extent->disk_number;
        volume.offset = first_extent->offset;
        if (const auto paths = system.volume_path_names(name)) volume.letter = drive_letter_of_paths(*paths);
        if (const auto information = system.volume_information(name)) {
            volume.label = information->label;
            volume.file_system = information->file_system;
        }
        if (const auto space = system.disk_free_space(name)) {
            // Total less free: 100 with 30 free gives 70. If more is reported free than exists,
            // the answer is 0 instead of a wrapped, enormous number.
            volume.used = space->total_bytes >= space->total_free_bytes ? space->total_bytes - space->total_free_bytes
                                                                        : 0;
        }
        if (const auto geometry = system.cluster_geometry(name)) {
            volume.cluster_size = geometry->bytes_per_sector * geometry->sectors_per_cluster;  // 32-bit product
        }
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

// Geometry and layout are required, and without either there is no disk. The storage query only
// supplies the model, bus and removable flag, so its failure is tolerated.
std::optional<Disk> read_disk(const DiskSystem& system, const std::vector<VolumeInfo>& volumes,
                              std::uint32_t number) {
    const std::optional<platform::DeviceHandle> handle =
        system.open_device("\\\\.\\PhysicalDrive" + std::to_string(number));
    if (!handle) return std::nullopt;
    const OpenDevice device(system, *handle);

    const platform::IoctlReply geometry_reply =
        system.device_ioctl(device.handle(), platform::ioctl_disk_get_drive_geometry_ex, {}, geometry_reply_size);
    if (geometry_reply.status != platform::IoctlStatus::Ok) return std::nullopt;
    const GeometryReply geometry = parse_geometry(geometry_reply.bytes);

    // These values stand if the query below fails: not removable, with empty texts handed to
    // disk_model.
    StorageReply storage{.removable = false, .model_text = "", .bus_text = ""};
    const platform::IoctlReply storage_reply = system.device_ioctl(
        device.handle(), platform::ioctl_storage_query_property, storage_property_query(), storage_reply_size);
    if (storage_reply.status == platform::IoctlStatus::Ok) storage = parse_storage_descriptor(storage_reply.bytes);

    // The layout grows with the number of partitions, so this query may retry with a larger
    // buffer, unlike the two before it.
    const std::optional<std::vector<std::uint8_t>> layout_bytes =
        ask(system, device, platform::ioctl_disk_get_drive_layout_ex, {}, layout_reply_size, largest_layout_reply);
    if (!layout_bytes) return std::nullopt;
    const LayoutReply layout = parse_drive_layout(*layout_bytes);

    const char32_t boot = boot_letter(system.get_env("SystemDrive"));

    Disk disk;
    disk.model = disk_model(storage.model_text, storage.bus_text);
    disk.bus = storage.bus_text;
    for (const LayoutEntry& entry : layout.entries) {
        disk.partitions.push_back(read_partition(entry, number, volumes, boot));
    }
    disk.size = geometry.size;
    disk.number = number;
    disk.bytes_per_sector = geometry.bytes_per_sector;
    disk.removable = storage.removable;
    disk.style = layout.style;
    // Must come after the partitions, size and number are set. It also sorts the entries by
    // offset, which the layout's own order need not follow.
    add_unallocated_areas(disk);
    return disk;
}

// `end` is not read. A number that fails is skipped and does not stop the search, because disk
// numbers can have gaps.
std::vector<Disk> read_disks_in_range(const DiskSystem& system, const std::vector<VolumeInfo>& volumes,
                                      std::uint32_t first, std::uint32_t end) {
    std::vector<Disk> disks;
    for (std::uint32_t number = first; number < end; ++number) {
        if (std::optional<Disk> disk = read_disk(system, volumes, number)) disks.push_back(std::move(*disk));
    }
    return disks;
}

// Needs the boot flags set by read_partition. On the first disk with a boot volume it marks the
// EFI partitions, and on an MBR disk the active ones too, then stops; other disks are left
// unchanged. If no disk holds a boot volume, nothing is marked.
void mark_system_partitions(std::vector<Disk>& disks) {
    for (Disk& disk : disks) {
        const bool holds_boot = std::any_of(disk.partitions.begin(), disk.partitions.end(),
                                            [](const Partition& p) { return p.is_boot_volume; });
        if (!holds_boot) continue;
        for (Partition& p : disk.partitions) {
            const bool starts_windows =
                p.kind == PartitionKind::EfiSystem || (disk.style == PartitionStyle::Mbr && p.active);
            if (starts_windows) {
                p.is_system_partition = true;
                // Has an effect only for EFI partitions, which then show the status "Ativo e
                // Sistema" unless they are also the boot volume.
                p.active = true;
            }
        }
        return;
    }
}

// Tries disk numbers 0 to 63. The volumes are read once and shared by all disks.
std::vector<Disk> read_disks(const DiskSystem& system) {
    const std::vector<VolumeInfo> volumes = read_volumes(system);
    std::vector<Disk> disks = read_disks_in_range(system, volumes, 0, 64);
    mark_system_partitions(disks);
    return disks;
}

// Connects each slot to the platform function of the same name; a caller can pass other functions
// to read_disks instead.
DiskSystem platform_disk_system() {
    return DiskSystem{
        .open_device = platform::open_device,
        .close_device = platform::close_device,
        .device_ioctl = platform::device_ioctl,
        .volume_names = platform::volume_names,
        .volume_path_names = platform::volume_path_names,
        .volume_information = platform::volume_information,
        .disk_free_space = platform::disk_free_space,
        .cluster_geometry = platform::cluster_geometry,
        .get_env = platform::get_env,
    };
}

std::vector<Disk> read_disks() { return read_disks(platform_disk_system()); }

}  // namespace halvorine
