/*
 * Plays the part of the Windows disk and volume calls for tests. The free functions build replies
 * byte by byte, with the fields at the offsets of the Windows structures and the low byte first.
 * FakeMachine hands such replies out through the functions of a DiskSystem. Opening a path yields
 * a handle number, ioctl turns that number back into the path to find the disk or volume, and
 * close forgets it. Opens, ioctls and volume queries are logged on the way.
 */
#include "fake_system.h"

#include <cstdlib>

namespace halvorine::fake {

// Grows the list with zeros when the position lies past its end; the wider writers below rely on
// this.
void put_u8(ByteList& bytes, std::size_t at, std::uint8_t value) {
    if (bytes.size() < at + 1) bytes.resize(at + 1);
    bytes[at] = value;
}
// Low byte first: 0x0302 at position 1 puts 02 at 1 and 03 at 2.
void put_u16(ByteList& bytes, std::size_t at, std::uint16_t value) {
    for (std::size_t i = 0; i < 2; ++i) put_u8(bytes, at + i, static_cast<std::uint8_t>(value >> (8 * i)));
}
void put_u32(ByteList& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) put_u8(bytes, at + i, static_cast<std::uint8_t>(value >> (8 * i)));
}
void put_u64(ByteList& bytes, std::size_t at, std::uint64_t value) {
    for (std::size_t i = 0; i < 8; ++i) put_u8(bytes, at + i, static_cast<std::uint8_t>(value >> (8 * i)));
}

// Expects the 36-character form without braces. The first three groups are stored low byte first
// and the last eight bytes in text order, so 01234567-89AB-CDEF-0123-456789ABCDEF becomes 67 45 23
// 01 AB 89 EF CD 01 23 45 67 89 AB CD EF. An empty text makes substr throw, so GPT entries need a
// type.
std::vector<std::uint8_t> guid_bytes(const std::string& text) {
    auto hex = [&](std::size_t at, std::size_t digits) {
        return std::strtoull(text.substr(at, digits).c_str(), nullptr, 16);
    };
    ByteList bytes(16, 0);
    put_u32(bytes, 0, static_cast<std::uint32_t>(hex(0, 8)));
    put_u16(bytes, 4, static_cast<std::uint16_t>(hex(9, 4)));
    put_u16(bytes, 6, static_cast<std::uint16_t>(hex(14, 4)));
    put_u8(bytes, 8, static_cast<std::uint8_t>(hex(19, 2)));
    put_u8(bytes, 9, static_cast<std::uint8_t>(hex(21, 2)));
    for (std::size_t i = 0; i < 6; ++i) put_u8(bytes, 10 + i, static_cast<std::uint8_t>(hex(24 + 2 * i, 2)));
    return bytes;
}

// The sector size must not be 0. The cylinder count is rounded down, so for 60 GiB with 512-byte
// sectors it is 7832, which covers slightly less than the exact size stored at 24.
ByteList geometry_reply(std::uint32_t bytes_per_sector, std::uint64_t size) {
    ByteList bytes(40, 0);
    put_u64(bytes, 0, size / bytes_per_sector / 63 / 255);  // Cylinders
    put_u32(bytes, 8, 12);                                  // MediaType FixedMedia
    put_u32(bytes, 12, 255);                                // TracksPerCylinder
    put_u32(bytes, 16, 63);                                 // SectorsPerTrack
    put_u32(bytes, 20, bytes_per_sector);
    put_u64(bytes, 24, size);
    return bytes;
}

ByteList storage_reply(const Descriptor& d) {
    ByteList bytes(40, 0);
    put_u32(bytes, 0, 1);  // Version
    put_u8(bytes, 10, d.removable ? 1 : 0);
    put_u32(bytes, 28, d.bus_type);
    auto add_text = [&](std::size_t field, const std::string& text) {
        // An offset left at 0 means that the device reports no such text.
        if (text.empty()) return;
        // The offset is the current length, so it has to be written before the text is appended. A
        // vendor "ACME" starts at 40 and takes 5 bytes with its zero, so the product starts at 45.
        put_u32(bytes, field, static_cast<std::uint32_t>(bytes.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    };
    add_text(12, d.vendor);
    add_text(16, d.product);
    // Written last, because the length is final only after both texts are in.
    put_u32(bytes, 4, static_cast<std::uint32_t>(bytes.size()));  // Size
    return bytes;
}

// A 48-byte header is followed by 144 bytes per entry. Passing count makes the header claim a
// different number of entries than the reply holds.
ByteList layout_reply(std::uint32_t style, const std::vector<Entry>& entries, std::optional<std::uint32_t> count) {
    ByteList bytes(48 + 144 * entries.size(), 0);
    put_u32(bytes, 0, style);
    put_u32(bytes, 4, count.value_or(static_cast<std::uint32_t>(entries.size())));
    if (style == 1) {
        put_u64(bytes, 8, 34 * 512);  // StartingUsableOffset
        put_u32(bytes, 24, 128);      // MaxPartitionCount
    } else {
        put_u32(bytes, 8, 0x12345678);  // Signature
    }
    for (std::size_t j = 0; j < entries.size(); ++j) {
        const std::size_t base = 48 + 144 * j;
        const Entry& e = entries[j];
        // A style other than 1 is written as 0 here, while the header keeps the number it was
        // given.
        put_u32(bytes, base, style == 1 ? 1 : 0);
        put_u64(bytes, base + 8, e.offset);
        put_u64(bytes, base + 16, e.size);
        put_u32(bytes, base + 24, static_cast<std::uint32_t>(j + 1));  // PartitionNumber
        if (style == 1) {
            const ByteList type = guid_bytes(e.gpt_type);
            std::copy(type.begin(), type.end(), bytes.begin() + static_cast<std::ptrdiff_t>(base + 32));
            // Every entry gets the same unique id, so this field cannot tell entries apart.
            const ByteList id = guid_bytes("01234567-89AB-CDEF-0123-456789ABCDEF");
            std::copy(id.begin(), id.end(), bytes.begin() + static_cast<std::ptrdiff_t>(base + 48));
        } else {
            put_u8(bytes, base + 32, e.mbr_type);
            put_u8(bytes, base + 33, e.boot ? 1 : 0);
            put_u8(bytes, base + 34, 1);  // RecognizedPartition
            put_u32(bytes, base + 36, static_cast<std::uint32_t>(e.offset / 512));  // HiddenSectors
        }
    }
    return bytes;
}

ByteList mbr_layout(const std::vector<Entry>& entries) { return layout_reply(0, entries); }
ByteList gpt_layout(const std::vector<Entry>& entries) { return layout_reply(1, entries); }

// Each pair is a disk number and an offset. After 8 bytes of header each extent takes 24, so the
// second one starts at 32. An empty list gives a count of 0 and no extents.
ByteList extents_reply(const std::vector<std::pair<std::uint32_t, std::uint64_t>>& extents) {
    ByteList bytes(8 + 24 * extents.size(), 0);
    put_u32(bytes, 0, static_cast<std::uint32_t>(extents.size()));
    for (std::size_t i = 0; i < extents.size(); ++i) {
        put_u32(bytes, 8 + 24 * i, extents[i].first);
        put_u64(bytes, 16 + 24 * i, extents[i].second);
        put_u64(bytes, 24 + 24 * i, GiB);  // ExtentLength
    }
    return bytes;
}

// Works on its own copy. A length beyond the end pads with zeros instead of cutting.
ByteList first_bytes(ByteList bytes, std::size_t n) {
    bytes.resize(n);
    return bytes;
}

// The name is made from disk and offset, as in {0-1048576}, so volumes at different places get
// different names. Without a letter, paths keeps its default.
FakeVolume volume_at(std::uint32_t disk, std::uint64_t offset, std::optional<char> letter, std::string label) {
    FakeVolume v;
    v.name = "\\\\?\\Volume{" + std::to_string(disk) + "-" + std::to_string(offset) + "}\\";
    v.extents = extents_reply({{disk, offset}});
    if (letter) v.paths = std::vector<std::string>{std::string(1, *letter) + ":\\"};
    v.information = platform::VolumeInformation{std::move(label), "NTFS"};
    return v;
}

// ------------------------------------------------------------ answering

namespace {
// Volume names end in a backslash, but the device is opened without it, so names are stripped
// before they are compared with a path.
std::string without_trailing_backslashes(std::string name) {
    while (!name.empty() && name.back() == '\\') name.pop_back();
    return name;
}
}  // namespace

// Needs the full name with its trailing backslash. The pointer goes into volumes and is good only
// until that list changes.
const FakeVolume* FakeMachine::volume_named(const std::string& name) {
    for (const FakeVolume& v : volumes) {
        if (v.name == name) return &v;
    }
    return nullptr;
}

std::optional<platform::DeviceHandle> FakeMachine::open(const std::string& path) {
    // Logged before the lookup, so failed attempts are recorded too.
    opened.push_back(path);
    bool exists = false;
    const std::string drive = "\\\\.\\PhysicalDrive";
    if (path.rfind(drive, 0) == 0) {
        const std::string digits = path.substr(drive.size());
        // The empty check comes first because stoul throws on an empty text. Turning the number
        // back into text rejects forms such as "01", which stoul would read as 1.
        exists = !digits.empty() && disks.count(static_cast<std::uint32_t>(std::stoul(digits))) &&
                 std::to_string(std::stoul(digits)) == digits;
    } else {
        for (const FakeVolume& v : volumes) {
            if (v.opens && without_trailing_backslashes(v.name) == path) exists = true;
        }
    }
    if (!exists) return std::nullopt;
    // Numbers count up and are not handed out again, so a handle used after its close is noticed.
    const std::uintptr_t handle = next_handle_++;
    open_handles_[handle] = path;
    return platform::DeviceHandle{handle};
}

// Counts every call; one with an unknown or already closed handle also counts as bad.
void FakeMachine::close(platform::DeviceHandle handle) {
    ++closes;
    if (!open_handles_.erase(handle.value)) ++bad_closes;
}

platform::IoctlReply FakeMachine::ioctl(platform::DeviceHandle handle, std::uint32_t code, const ByteList& input,
                                        std::size_t output_size) {
    platform::IoctlReply failed;
    const auto found = open_handles_.find(handle.value);
    // Returns before the log entry, so ioctls lists only calls made on open handles.
    if (found == open_handles_.end()) return failed;
    const std::string path = found->second;
    ioctls.push_back({path, code, input, output_size});

    // Without a prepared reply the call fails. A buffer below needs is refused without any bytes,
    // and a larger reply is cut to the buffer: with needs at 192, a size of 191 is refused and 192
    // gets at most 192 bytes. A needs of 0 turns the refusal off.
    auto answer = [&](const std::optional<ByteList>& reply, std::size_t needs) {
        if (!reply) return failed;
        if (output_size < needs) return platform::IoctlReply{platform::IoctlStatus::BufferTooSmall, {}};
        ByteList bytes = *reply;
        if (bytes.size() > output_size) bytes.resize(output_size);
        return platform::IoctlReply{platform::IoctlStatus::Ok, std::move(bytes)};
    };

    const std::string drive = "\\\\.\\PhysicalDrive";
    if (path.rfind(drive, 0) == 0) {
        // open gives handles only for listed disks, so at() finds the entry unless the test has
        // removed it since.
        const FakeDisk& disk = disks.at(static_cast<std::uint32_t>(std::stoul(path.substr(drive.size()))));
        switch (code) {
            case platform::ioctl_disk_get_drive_geometry_ex:
                return input.empty() ? answer(disk.geometry, 0) : failed;
            case platform::ioctl_storage_query_property:
                // Twelve zero bytes are the standard query for the device descriptor; any other
                // input fails.
                return input == ByteList(12, 0) ? answer(disk.storage, 0) : failed;
            case platform::ioctl_disk_get_drive_layout_ex:
                return input.empty() ? answer(disk.layout, disk.layout_needs) : failed;
            default:
                return failed;
        }
    }
    for (const FakeVolume& v : volumes) {
        if (without_trailing_backslashes(v.name) == path && code == platform::ioctl_volume_get_volume_disk_extents &&
            input.empty()) {
            return answer(v.extents, v.extents_needs);
        }
    }
    return failed;
}

// The functions capture this, so the machine must outlive the DiskSystem and must not be moved.
DiskSystem FakeMachine::system() {
    DiskSystem s;
    s.open_device = [this](const std::string& path) { return open(path); };
    s.close_device = [this](platform::DeviceHandle handle) { close(handle); };
    s.device_ioctl = [this](platform::DeviceHandle handle, std::uint32_t code, const ByteList& input,
                            std::size_t output_size) { return ioctl(handle, code, input, output_size); };
    s.volume_names = [this] {
        std::vector<std::string> names;
        for (const FakeVolume& v : volumes) names.push_back(v.name);
        return names;
    };
    s.volume_path_names = [this](const std::string& name) -> std::optional<std::vector<std::string>> {
        // The first word tells the kinds of query apart in the shared log, which also records
        // names that match no volume.
        volume_queries.push_back("paths " + name);
        const FakeVolume* v = volume_named(name);
        // An unknown volume and a known one without this value give the same empty result.
        return v ? v->paths : std::nullopt;
    };
    s.volume_information = [this](const std::string& name) -> std::optional<platform::VolumeInformation> {
        volume_queries.push_back("information " + name);
        const FakeVolume* v = volume_named(name);
        return v ? v->information : std::nullopt;
    };
    s.disk_free_space = [this](const std::string& name) -> std::optional<platform::DiskFreeSpace> {
        volume_queries.push_back("space " + name);
        const FakeVolume* v = volume_named(name);
        return v ? v->space : std::nullopt;
    };
    s.cluster_geometry = [this](const std::string& name) -> std::optional<platform::ClusterGeometry> {
        volume_queries.push_back("clusters " + name);
        const FakeVolume* v = volume_named(name);
        return v ? v->clusters : std::nullopt;
    };
    s.get_env = [this](const std::string& name) -> std::optional<std::string> {
        return name == "SystemDrive" ? system_drive : std::nullopt;
    };
    return s;
}

}  // namespace halvorine::fake
