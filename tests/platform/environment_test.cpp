#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace halvorine::platform {
namespace {

#ifndef _WIN32
// A value that is not valid text reads as unset, as it does on Windows, so
// callers fall back the same way on both (e.g. the folder for saved files).
TEST(Environment, ValuesThatAreNotValidUtf8ReadAsUnset) {
    struct Case {
        const char* value;
        bool readable;
    };
    const Case cases[] = {
        {"C:\\Users\\Jo\xC3\xA3o", true},  // João
        {"plain", true},
        {"", true},
        {"bad\xFF", false},
        {"overlong\xC0\xAF", false},
        {"surrogate\xED\xA0\x80", false},
        {"cut\xE2\x82", false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(setenv("HALVORINE_ENV_TEST", c.value, 1), 0);
        auto got = get_env("HALVORINE_ENV_TEST");
        EXPECT_EQ(got.has_value(), c.readable) << c.value;
        if (c.readable && got) {
            EXPECT_EQ(*got, c.value);
        }
    }
    unsetenv("HALVORINE_ENV_TEST");
    EXPECT_FALSE(get_env("HALVORINE_ENV_TEST").has_value());
}
#endif

}  // namespace
}  // namespace halvorine::platform
