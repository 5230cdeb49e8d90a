#include "platform/platform.h"

namespace halvorine::platform {

// No drive letters outside Windows.
std::uint32_t logical_drive_mask() { return 0; }

}  // namespace halvorine::platform
