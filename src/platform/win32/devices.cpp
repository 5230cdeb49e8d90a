// Devices and volumes: asks Windows and hands the raw answers back. Nothing
// here interprets a reply (src/disks does); every handle opened here for a
// query is closed before the function returns.
#include <windows.h>
#include <winioctl.h>

#include <limits>

#include "platform/platform.h"
#include "platform/win32/text.h"

namespace halvorine::platform {

// The build stops if a control code declared for the program differs from the Windows header's
// value, because device_ioctl passes codes on unchanged.
static_assert(ioctl_disk_get_drive_geometry_ex == IOCTL_DISK_GET_DRIVE_GEOMETRY_EX);
static_assert(ioctl_storage_query_property == IOCTL_STORAGE_QUERY_PROPERTY);
static_assert(ioctl_disk_get_drive_layout_ex == IOCTL_DISK_GET_DRIVE_LAYOUT_EX);
static_assert(ioctl_volume_get_volume_disk_extents == IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS);

namespace {

HANDLE to_handle(DeviceHandle device) { return reinterpret_cast<HANDLE>(device.value); }

// The text of a UTF-16 buffer up to its first NUL (or its end).
std::string text_up_to_nul(const wchar_t* units, std::size_t capacity) {
    // The capacity check comes first, so a buffer with no NUL is read to its end and no further.
    std::size_t n = 0;
    while (n < capacity && units[n] != L'\0') ++n;
    return win32::to_utf8(std::wstring(units, n));
}

}  // namespace

// Desired access 0 asks for neither read nor write rights, yet still allows control codes that
// only query. The caller owns the handle and must pass it to close_device.
std::optional<DeviceHandle> open_device(const std::string& path) {
    const std::wstring wide = win32::to_wide(path);
    HANDLE handle =
        CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    return DeviceHandle{reinterpret_cast<std::uintptr_t>(handle)};
}

void close_device(DeviceHandle device) { CloseHandle(to_handle(device)); }

IoctlReply device_ioctl(DeviceHandle device, std::uint32_t code, const std::vector<std::uint8_t>& input,
                        std::size_t output_size) {
    IoctlReply reply;
    // Rounds up to whole 8-byte words, so 13 becomes 16. Near the top of size_t the addition wraps
    // and the result is smaller than the request, which the next test catches along with sizes too
    // large for a DWORD.
    const std::size_t rounded = (output_size + 7) / 8 * 8;
    if (rounded < output_size || rounded > std::numeric_limits<DWORD>::max() ||
        input.size() > std::numeric_limits<DWORD>::max()) {
        return reply;
    }
    std::vector<std::uint64_t> buffer(rounded / 8, 0);  // 8-byte aligned, zero-filled
    // DeviceIoControl takes a non-const input pointer; it does not write it.
    std::vector<std::uint8_t> in = input;
    DWORD returned = 0;
    const BOOL ok = DeviceIoControl(to_handle(device), code, in.empty() ? nullptr : in.data(),
                                    static_cast<DWORD>(in.size()), buffer.empty() ? nullptr : buffer.data(),
                                    static_cast<DWORD>(rounded), &returned, nullptr);
    if (!ok) {
        const DWORD error = GetLastError();
        // Both errors mean the reply did not fit, so the caller can ask again with a larger
        // output_size. Any partial data is dropped.
        reply.status = (error == ERROR_INSUFFICIENT_BUFFER || error == ERROR_MORE_DATA) ? IoctlStatus::BufferTooSmall
                                                                                          : IoctlStatus::Failed;
        return reply;
    }
    // Limits the copy to the buffer's real size. That is the rounded size, so up to seven bytes
    // more than output_size can come back.
    const std::size_t got = returned < rounded ? returned : rounded;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.data());
    reply.status = IoctlStatus::Ok;
    reply.bytes.assign(bytes, bytes + got);
    return reply;
}

std::vector<std::string> volume_names() {
    std::vector<std::string> names;
    wchar_t name[260] = {};
    HANDLE search = FindFirstVolumeW(name, 260);
    if (search == INVALID_HANDLE_VALUE) return names;
    // FindFirstVolumeW has already delivered the first name, so it is stored before the next is
    // requested.
    do {
        names.push_back(text_up_to_nul(name, 260));
        ZeroMemory(name, sizeof name);
    } while (FindNextVolumeW(search, name, 260));
    FindVolumeClose(search);
    return names;
}

// An empty list means the volume is mounted nowhere, while nullopt means the query failed. Like
// the other volume queries below, it needs the name with its trailing backslash, the form
// volume_names returns.
std::optional<std::vector<std::string>> volume_path_names(const std::string& volume_name) {
    const std::wstring wide = win32::to_wide(volume_name);
    DWORD capacity = 1024;
    // The reply is a list of NUL-terminated paths ending with an empty one.
    // A volume with many mount folders may need more room: ask again, once
    // per size the system names, a few times at most.
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::vector<wchar_t> buffer(capacity, L'\0');
        DWORD needed = 0;
        if (GetVolumePathNamesForVolumeNameW(wide.c_str(), buffer.data(), capacity, &needed)) {
            std::vector<std::string> paths;
            std::size_t at = 0;
            // Each pass takes one path and steps over its NUL. With C:\, NUL, D:\m\, NUL, NUL, the
            // first path ends at index 3, the second starts at 4 and ends at 9, and the NUL at 10
            // stops the loop.
            while (at < buffer.size() && buffer[at] != L'\0') {
                std::size_t end = at;
                while (end < buffer.size() && buffer[end] != L'\0') ++end;
                paths.push_back(win32::to_utf8(std::wstring(buffer.data() + at, end - at)));
                at = end + 1;
            }
            return paths;
        }
        // Retries only when the system wants more room than it had; otherwise another attempt
        // would repeat the same failure.
        if (GetLastError() != ERROR_MORE_DATA || needed <= capacity) return std::nullopt;
        capacity = needed;
    }
    return std::nullopt;
}

std::optional<VolumeInformation> volume_information(const std::string& volume_name) {
    const std::wstring wide = win32::to_wide(volume_name);
    // Room for 260 characters and the terminator; both texts are cut at their first NUL. A volume
    // without a label gives an empty label, not a failure.
    wchar_t label[261] = {};
    wchar_t file_system[261] = {};
    if (!GetVolumeInformationW(wide.c_str(), label, 261, nullptr, nullptr, nullptr, file_system, 261)) {
        return std::nullopt;
    }
    return VolumeInformation{text_up_to_nul(label, 261), text_up_to_nul(file_system, 261)};
}

std::optional<DiskFreeSpace> disk_free_space(const std::string& volume_name) {
    const std::wstring wide = win32::to_wide(volume_name);
    ULARGE_INTEGER total{};
    ULARGE_INTEGER total_free{};
    // The null argument skips the free space available to the calling user, which quotas can
    // reduce. The figure returned is the free space of the whole volume.
    if (!GetDiskFreeSpaceExW(wide.c_str(), nullptr, &total, &total_free)) return std::nullopt;
    return DiskFreeSpace{total.QuadPart, total_free.QuadPart};
}

// Multiplying the two fields gives the cluster size: 8 sectors of 512 bytes make 4096. The cluster
// counts are fetched but not returned; disk_free_space reports sizes in bytes.
std::optional<ClusterGeometry> cluster_geometry(const std::string& volume_name) {
    const std::wstring wide = win32::to_wide(volume_name);
    DWORD sectors_per_cluster = 0;
    DWORD bytes_per_sector = 0;
    DWORD free_clusters = 0;
    DWORD total_clusters = 0;
    if (!GetDiskFreeSpaceW(wide.c_str(), &sectors_per_cluster, &bytes_per_sector, &free_clusters, &total_clusters)) {
        return std::nullopt;
    }
    return ClusterGeometry{sectors_per_cluster, bytes_per_sector};
}

}  // namespace halvorine::platform
