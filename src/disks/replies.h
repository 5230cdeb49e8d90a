// What the disk reader makes of the system's replies (Windows records as the
// system publishes them, read little-endian from the raw bytes). Every reply
// may be shorter than its record: a field the reply does not hold reads as
// the Part's default, never past the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disks/bytes.h"
#include "disks/model.h"

namespace halvorine {

// Output sizes of the four queries.
inline constexpr std::size_t geometry_reply_size = 256;
inline constexpr std::size_t storage_reply_size = 1024;
inline constexpr std::size_t layout_header_size = 48;
inline constexpr std::size_t layout_entry_size = 144;
inline constexpr std::size_t layout_reply_size = layout_header_size + 128 * layout_entry_size;  // 18,480
inline constexpr std::size_t extents_reply_size = 200;

// DISK_GEOMETRY_EX.
struct GeometryReply {
    std::uint32_t bytes_per_sector = 0;  // 0 below 24 bytes
    std::uint64_t size = 0;              // 0 below 32 bytes
};
GeometryReply parse_geometry(Bytes reply);

// STORAGE_PROPERTY_QUERY for StorageDeviceProperty, PropertyStandardQuery.
std::vector<std::uint8_t> storage_property_query();

// STORAGE_DEVICE_DESCRIPTOR.
struct StorageReply {
    bool removable = false;
    std::string model_text;  // vendor and product, or the product alone
    std::string bus_text;    // bus_name of BusType, "Outro" below 32 bytes
};
StorageReply parse_storage_descriptor(Bytes reply);

// The text at `offset` of a descriptor, up to its NUL, lossy UTF-8, trimmed.
std::string descriptor_text(Bytes reply, std::uint32_t offset);
std::string bus_name(std::uint32_t bus_type);
// The disk's model from the descriptor's texts ("Disco" when nothing is known).
std::string disk_model(const std::string& model_text, const std::string& bus_text);

// DRIVE_LAYOUT_INFORMATION_EX: the entries kept (empty and container entries
// skipped), each with its index in the system's table.
struct LayoutEntry {
    std::uint32_t table_index = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    PartitionKind kind = PartitionKind::OtherKind;
    bool active = false;
    bool operator==(const LayoutEntry&) const = default;
};
struct LayoutReply {
    PartitionStyle style = PartitionStyle::Mbr;
    std::vector<LayoutEntry> entries;
};
LayoutReply parse_drive_layout(Bytes reply);

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" of the 16 GUID bytes at `at`.
std::string format_guid(Bytes reply, std::size_t at);
PartitionKind gpt_kind(const std::string& type_text);

// VOLUME_DISK_EXTENTS: the first extent; none when there is no extent.
struct VolumeExtent {
    std::uint32_t disk_number = 0;  // 0 below 12 bytes
    std::uint64_t offset = 0;       // 0 below 24 bytes
};
std::optional<VolumeExtent> parse_volume_extents(Bytes reply);

// The letter of the first path that is a drive root ("C:\"), upper-cased.
std::optional<char> drive_letter_of_paths(const std::vector<std::string>& paths);
// The boot letter from "SystemDrive": its first character, ASCII upper-cased;
// 'C' when unset or empty.
char32_t boot_letter(const std::optional<std::string>& system_drive);

}  // namespace halvorine
