// Where the test helper programs (stand-ins for system tools) are built.
#pragma once

#include <string>

#ifndef HV_EXE_SUFFIX
#define HV_EXE_SUFFIX ""
#endif

namespace halvorine::testing {

inline std::string helper_path(const std::string& name) {
#ifdef _WIN32
    return std::string(HV_HELPER_DIR) + "\\" + name + HV_EXE_SUFFIX;
#else
    return std::string(HV_HELPER_DIR) + "/" + name + HV_EXE_SUFFIX;
#endif
}

inline std::string helper_dir() { return HV_HELPER_DIR; }

}  // namespace halvorine::testing
