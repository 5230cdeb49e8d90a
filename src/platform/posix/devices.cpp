// Stand-in for the Windows device and volume queries: there are no physical
// drives to open and no volumes to find, so a Linux run reads no disk and the
// application shows the sample disks.
#include "platform/platform.h"

namespace halvorine::platform {

std::optional<DeviceHandle> open_device(const std::string&) { return std::nullopt; }

void close_device(DeviceHandle) {}

IoctlReply device_ioctl(DeviceHandle, std::uint32_t, const std::vector<std::uint8_t>&, std::size_t) { return {}; }

std::vector<std::string> volume_names() { return {}; }

std::optional<std::vector<std::string>> volume_path_names(const std::string&) { return std::nullopt; }

std::optional<VolumeInformation> volume_information(const std::string&) { return std::nullopt; }

std::optional<DiskFreeSpace> disk_free_space(const std::string&) { return std::nullopt; }

std::optional<ClusterGeometry> cluster_geometry(const std::string&) { return std::nullopt; }

}  // namespace halvorine::platform
