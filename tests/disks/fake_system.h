// A fake machine for the disk reader: each test states its disks and volumes
// in a few lines, and the fixture builds the system's replies byte by byte
// (Windows record layouts, little-endian) and answers the reader's calls.
// It also records what the reader asked, so tests can check that every
// handle opened was closed and that the queries had the Part's sizes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "disks/reader.h"

namespace halvorine::fake {

using ByteList = std::vector<std::uint8_t>;

// ------------------------------------------------------------ byte building

void put_u8(ByteList& bytes, std::size_t at, std::uint8_t value);
void put_u16(ByteList& bytes, std::size_t at, std::uint16_t value);
void put_u32(ByteList& bytes, std::size_t at, std::uint32_t value);
void put_u64(ByteList& bytes, std::size_t at, std::uint64_t value);
// The 16 bytes of a GUID written "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"
// (Data1, Data2, Data3 little-endian, then Data4 as written).
std::vector<std::uint8_t> guid_bytes(const std::string& text);

inline const std::string efi_type = "C12A7328-F81F-11D2-BA4B-00A0C93EC93B";
inline const std::string reserved_type = "E3C9E316-0B5C-4DB8-817D-F92DF00215AE";
inline const std::string data_type = "EBD0A0A2-B9E5-4433-87C0-68B6B72699C7";
inline const std::string recovery_type = "DE94BBA4-06D1-4D40-A16A-BFD50179D6AC";
inline const std::string linux_type = "0FC63DAF-8483-4772-8E79-3D69D8477DE4";

// DISK_GEOMETRY_EX as the system returns it (40 bytes: geometry, size, one data byte, padding).
ByteList geometry_reply(std::uint32_t bytes_per_sector, std::uint64_t size);

struct Descriptor {
    std::string vendor;   // written at its own offset; empty: offset 0
    std::string product;  // likewise
    std::uint32_t bus_type = 11;
    bool removable = false;
};
// STORAGE_DEVICE_DESCRIPTOR: 40-byte header, then the vendor and product
// texts, each NUL-terminated.
ByteList storage_reply(const Descriptor& descriptor);

struct Entry {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::string gpt_type = data_type;  // GPT layouts
    std::uint8_t mbr_type = 0x07;      // MBR layouts
    bool boot = false;                 // MBR BootIndicator
};
// DRIVE_LAYOUT_INFORMATION_EX with style 0 (MBR), 1 (GPT) or other, the
// count written as given (default: the number of entries).
ByteList layout_reply(std::uint32_t style, const std::vector<Entry>& entries,
                      std::optional<std::uint32_t> count = std::nullopt);
ByteList mbr_layout(const std::vector<Entry>& entries);
ByteList gpt_layout(const std::vector<Entry>& entries);

// VOLUME_DISK_EXTENTS with one extent per (disk, offset) pair.
ByteList extents_reply(const std::vector<std::pair<std::uint32_t, std::uint64_t>>& extents);

ByteList first_bytes(ByteList bytes, std::size_t n);

// ------------------------------------------------------------ the machine

struct FakeDisk {
    std::optional<ByteList> geometry = geometry_reply(512, 100 * GiB);  // none: the query fails
    std::optional<ByteList> storage = storage_reply({"ACME", "Disk 1000", 11, false});
    std::optional<ByteList> layout = gpt_layout({});
    // The layout query answers "buffer too small" below this output size.
    std::size_t layout_needs = 0;
};

struct FakeVolume {
    std::string name;  // "\\?\Volume{...}\"
    bool opens = true;
    std::optional<ByteList> extents;  // none: the query fails
    std::size_t extents_needs = 0;    // "buffer too small" below this output size
    std::optional<std::vector<std::string>> paths = std::vector<std::string>{};
    std::optional<platform::VolumeInformation> information = platform::VolumeInformation{"", "NTFS"};
    std::optional<platform::DiskFreeSpace> space = platform::DiskFreeSpace{10 * GiB, 4 * GiB};
    std::optional<platform::ClusterGeometry> clusters = platform::ClusterGeometry{8, 512};
};

// A mounted volume at (disk, offset) with the usual answers.
FakeVolume volume_at(std::uint32_t disk, std::uint64_t offset, std::optional<char> letter = std::nullopt,
                     std::string label = "");

struct IoctlCall {
    std::string device;
    std::uint32_t code = 0;
    ByteList input;
    std::size_t output_size = 0;
};

class FakeMachine {
public:
    std::map<std::uint32_t, FakeDisk> disks;
    std::vector<FakeVolume> volumes;
    std::optional<std::string> system_drive;  // none: "SystemDrive" unset

    // What the reader did.
    std::vector<std::string> opened;  // paths, in order
    std::vector<IoctlCall> ioctls;
    std::vector<std::string> volume_queries;  // "paths NAME", "information NAME", ...
    std::size_t closes = 0;
    std::size_t bad_closes = 0;  // closes of a handle not open
    std::size_t open_now() const { return open_handles_.size(); }

    DiskSystem system();

private:
    std::map<std::uintptr_t, std::string> open_handles_;
    std::uintptr_t next_handle_ = 0x100;

    std::optional<platform::DeviceHandle> open(const std::string& path);
    void close(platform::DeviceHandle handle);
    platform::IoctlReply ioctl(platform::DeviceHandle handle, std::uint32_t code, const ByteList& input,
                               std::size_t output_size);
    const FakeVolume* volume_named(const std::string& name);
};

}  // namespace halvorine::fake
