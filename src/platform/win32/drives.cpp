/*
 * Reports the present drives as a bitmask, bit 0 standing for A:.
 */
#include <windows.h>

#include "platform/platform.h"

namespace halvorine::platform {

std::uint32_t logical_drive_mask() { return static_cast<std::uint32_t>(GetLogicalDrives()); }

}  // namespace halvorine::platform
