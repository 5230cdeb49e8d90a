#include <cstdlib>

#include "platform/platform.h"

namespace halvorine::platform {

std::optional<std::string> get_env(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

}  // namespace halvorine::platform
