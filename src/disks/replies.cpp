/*
 * Turns the raw bytes of the system's disk replies into small structs and derives display texts
 * such as the disk model from them. The parsers test the reply's length before they read a field,
 * so a short reply leaves defaults behind instead of failing. The storage parser works through
 * descriptor_text and bus_name, the layout parser through format_guid and gpt_kind. Nothing here
 * keeps state between calls, so the functions can be called in any order.
 */
#include "disks/replies.h"

#include <array>

namespace halvorine {
namespace {

// Indexed by bus type minus one, so the order is fixed by the system's numbering: 1 is SCSI, 7 is
// USB, 11 is SATA, 17 is NVMe.
constexpr std::array<const char*, 17> bus_names = {
    "SCSI", "Outro", "ATA",   "Outro",   "Outro",   "Outro", "USB",   "RAID", "Outro",
    "SAS",  "SATA",  "SD",    "Outro",   "Virtual", "Virtual", "Outro", "NVMe",
};

struct GptType {
    const char* text;
    PartitionKind kind;
};
// Compared as plain text with the output of format_guid, so the entries must stay upper case and
// hyphenated.
constexpr std::array<GptType, 4> gpt_types = {{
    {"C12A7328-F81F-11D2-BA4B-00A0C93EC93B", PartitionKind::EfiSystem},
    {"E3C9E316-0B5C-4DB8-817D-F92DF00215AE", PartitionKind::MicrosoftReserved},
    {"EBD0A0A2-B9E5-4433-87C0-68B6B72699C7", PartitionKind::BasicData},
    {"DE94BBA4-06D1-4D40-A16A-BFD50179D6AC", PartitionKind::Recovery},
}};

// Goes from the highest hex digit down and keeps leading zeros: 0x2A with 4 digits takes shifts
// 12, 8, 4, 0 and appends 002A.
void append_hex(std::string& out, std::uint64_t value, int digits) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += hex[(value >> shift) & 0xF];
}

char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

GeometryReply parse_geometry(Bytes reply) {
    GeometryReply geometry;
    if (reply.size() >= 24) geometry.bytes_per_sector = read_u32(reply, 20);
    if (reply.size() >= 32) geometry.size = read_u64(reply, 24);
    return geometry;
}

std::vector<std::uint8_t> storage_property_query() {
    // PropertyId StorageDeviceProperty (0), QueryType PropertyStandardQuery
    // (0), one byte of AdditionalParameters and padding: twelve zero bytes.
    return std::vector<std::uint8_t>(12, 0);
}

std::string descriptor_text(Bytes reply, std::uint32_t offset) {
    // Offset 0 means that the descriptor has no such text. The upper bound keeps the scan and the
    // subspan inside the reply; a text without a NUL ends where the reply ends.
    if (offset == 0 || offset >= reply.size()) return {};
    std::size_t end = offset;
    while (end < reply.size() && reply[end] != 0) ++end;
    return trim_white_space(decode_utf8_lossy(reply.subspan(offset, end - offset)));
}

std::string bus_name(std::uint32_t bus_type) {
    // Zero has to be turned away before the subtraction below, which would wrap around.
    if (bus_type < 1 || bus_type > bus_names.size()) return "Outro";
    return bus_names[bus_type - 1];
}

StorageReply parse_storage_descriptor(Bytes reply) {
    StorageReply storage;
    storage.removable = reply.size() >= 11 && read_u8(reply, 10) != 0;
    const std::string vendor = reply.size() >= 16 ? descriptor_text(reply, read_u32(reply, 12)) : std::string();
    const std::string product = reply.size() >= 20 ? descriptor_text(reply, read_u32(reply, 16)) : std::string();
    // Here "NVMe" in the vendor field names the bus and not a maker, so the product stands alone;
    // disk_model can add the bus afterwards.
    if (vendor.empty() || vendor.starts_with("NVMe")) {
        storage.model_text = product;
    } else {
        storage.model_text = vendor + " " + product;
    }
    storage.bus_text = reply.size() >= 32 ? bus_name(read_u32(reply, 28)) : "Outro";
    return storage;
}

std::string disk_model(const std::string& model_text, const std::string& bus_text) {
    if (model_text.empty()) return "Disco";
    // "Model X" on SATA becomes "Model X SATA", while a text that already contains "SATA" stays as
    // it is. The search is case-sensitive.
    if (!bus_text.empty() && bus_text != "Outro" && model_text.find(bus_text) == std::string::npos) {
        return model_text + " " + bus_text;
    }
    return model_text;
}

// The first three fields are little-endian numbers, so bytes 28 73 2A C1 print as C12A7328; the
// last eight bytes print in stored order. The caller must ensure that 16 bytes exist at `at`.
std::string format_guid(Bytes reply, std::size_t at) {
    std::string text;
    append_hex(text, read_u32(reply, at), 8);
    text += '-';
    append_hex(text, read_u16(reply, at + 4), 4);
    text += '-';
    append_hex(text, read_u16(reply, at + 6), 4);
    text += '-';
    for (std::size_t i = 0; i < 8; ++i) {
        if (i == 2) text += '-';
        append_hex(text, read_u8(reply, at + 8 + i), 2);
    }
    return text;
}

PartitionKind gpt_kind(const std::string& type_text) {
    for (const GptType& type : gpt_types) {
        if (type_text == type.text) return type.kind;
    }
    return PartitionKind::OtherKind;
}

LayoutReply parse_drive_layout(Bytes reply) {
    LayoutReply layout;
    const std::uint32_t system_style = reply.size() >= 4 ? read_u32(reply, 0) : 0;
    layout.style = system_style == 0 ? PartitionStyle::Mbr
                   : system_style == 1 ? PartitionStyle::Gpt
                                       : PartitionStyle::NotInitialized;
    const bool gpt = reply.size() >= 4 && system_style == 1;
    const std::uint64_t count = reply.size() >= 8 ? read_u32(reply, 4) : 0;
    for (std::uint64_t j = 0; j < count; ++j) {
        const std::uint64_t entry_end = layout_header_size + layout_entry_size * (j + 1);  // 192 + 144 j
        // The count comes from the reply and may promise more entries than arrived. Entry 0 needs
        // 192 bytes and entry 1 needs 336; the first one that does not fit ends the loop.
        if (reply.size() < entry_end) break;
        const std::size_t base = layout_header_size + layout_entry_size * j;
        LayoutEntry entry;
        entry.table_index = static_cast<std::uint32_t>(j);
        entry.offset = read_u64(reply, base + 8);
        entry.size = read_u64(reply, base + 16);
        if (entry.size == 0) continue;
        if (gpt) {
            entry.kind = gpt_kind(format_guid(reply, base + 32));
            entry.active = false;
        } else {
            const std::uint8_t type = read_u8(reply, base + 32);
            // Type 0 is an unused slot, 0x05 and 0x0F are extended containers whose logical
            // partitions have entries of their own. Skipped slots still use up a table index.
            if (type == 0x00 || type == 0x05 || type == 0x0F) continue;
            // The first four slots are the MBR's own table, so slot 4 is the first that can hold a
            // logical partition.
            entry.kind = j < 4 ? PartitionKind::Primary : PartitionKind::Logical;
            entry.active = read_u8(reply, base + 33) != 0;
        }
        layout.entries.push_back(entry);
    }
    return layout;
}

std::optional<VolumeExtent> parse_volume_extents(Bytes reply) {
    if (reply.size() < 4 || read_u32(reply, 0) == 0) return std::nullopt;
    VolumeExtent extent;
    if (reply.size() >= 12) extent.disk_number = read_u32(reply, 8);
    if (reply.size() >= 24) extent.offset = read_u64(reply, 16);
    return extent;
}

std::optional<char> drive_letter_of_paths(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        // The exact length of 3 passes over volumes mounted in a folder, whose paths are longer.
        if (path.size() == 3 && static_cast<unsigned char>(path[0]) < 0x80 && path[1] == ':' && path[2] == '\\') {
            return upper_ascii(path[0]);
        }
    }
    return std::nullopt;
}

char32_t boot_letter(const std::optional<std::string>& system_drive) {
    if (!system_drive || system_drive->empty()) return U'C';
    const char32_t first = first_code_point(*system_drive);
    return first >= U'a' && first <= U'z' ? first - U'a' + U'A' : first;
}

}  // namespace halvorine
