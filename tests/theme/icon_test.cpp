/*
 * Checks the generated window icon by its raw bytes: first its size, then chosen pixels on and
 * around the shapes, then the whole area. The fixture generates a fresh icon for each test and
 * reads it through one accessor, so the tests share no state.
 */
#include <gtest/gtest.h>

#include <array>

#include "theme/painting.h"

namespace halvorine {
namespace {

using Pixel = std::array<int, 4>;

constexpr Pixel transparent{0, 0, 0, 0};
constexpr Pixel teal{17, 163, 127, 255};
constexpr Pixel white{255, 255, 255, 255};

class WindowIcon : public ::testing::Test {
protected:
    // Rows run from the top with four bytes to a pixel, so (32, 17) starts at byte (17 × 64 + 32)
    // × 4 = 4480. Nothing checks the bounds: column and row must lie inside the icon.
    Pixel at(int column, int row) const {
        const std::uint8_t* p = &icon.rgba[(std::size_t(row) * icon.width + column) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    IconPixels icon = window_icon();
};

TEST_F(WindowIcon, IsSixtyFourSquareRgba) {
    EXPECT_EQ(icon.width, 64);
    EXPECT_EQ(icon.height, 64);
    EXPECT_EQ(icon.rgba.size(), 16384u);
}

TEST_F(WindowIcon, SampledPixels) {
    struct Case {
        int column, row;
        Pixel expected;
        const char* where;
    };
    const Case cases[] = {
        {0, 0, transparent, "top-left corner"},
        {63, 0, transparent, "top-right corner"},
        {0, 63, transparent, "bottom-left corner"},
        {63, 63, transparent, "bottom-right corner"},
        {0, 9, transparent, "last row cut by the rounding"},
        {0, 10, teal, "first row of the left edge"},
        {32, 0, teal, "middle of the top edge"},
        {32, 60, teal, "below the ground line"},
        {32, 53, white, "on the ground line"},
        {32, 17, white, "centre of the top crown"},
        {15, 26, white, "centre of the left crown"},
        {48, 22, white, "centre of the right crown"},
        {32, 40, white, "trunk"},
        {10, 32, teal, "left of the tree"},
    };
    for (const Case& c : cases) EXPECT_EQ(at(c.column, c.row), c.expected) << c.where;
}

TEST_F(WindowIcon, EveryPixelIsTransparentTealOrWhite) {
    int teal_count = 0, white_count = 0;
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            // A blended edge pixel would match none of the three colours and fail here, so the
            // shapes must keep hard edges.
            const Pixel p = at(c, r);
            if (p == teal) ++teal_count;
            else if (p == white) ++white_count;
            else EXPECT_EQ(p, transparent) << c << "," << r;
        }
    EXPECT_GT(teal_count, white_count);
    EXPECT_GT(white_count, 0);
}

}  // namespace
}  // namespace halvorine
