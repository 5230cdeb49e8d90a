/*
 * Checks the theme's drawings as lists of shapes, before anything is painted, so no ImGui context
 * or window is needed. The shape functions turn a kind or a size into points, radii, widths and
 * colours. Some tests compare chosen shapes point by point, others reduce a whole list to its
 * bounding box and check that it stays within its limits. Shape order matters throughout: later
 * shapes lie over earlier ones, and the tests pick shapes by index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "theme/painting.h"

namespace halvorine {
namespace {

// Three different channels, so that swapped channels or a fixed colour would show up in the
// comparisons.
constexpr Rgb ink{10, 20, 30};
constexpr Rgb under{0, 112, 193};

// Order counts as well as position: the same outline listed from another corner is a mismatch.
// Each coordinate may be off by 1e-4 to absorb float rounding.
bool same_points(const std::vector<ImVec2>& got, const std::vector<ImVec2>& expected) {
    if (got.size() != expected.size()) return false;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (std::fabs(got[i].x - expected[i].x) > 1e-4f || std::fabs(got[i].y - expected[i].y) > 1e-4f)
            return false;
    return true;
}

// Extent of a shape list's points, circles with their radius (stroke widths left out).
struct Box {
    // Starts inside out, so the first point replaces all four sides. A list without points leaves
    // it that way, and lower limits on left and top or upper limits on right and bottom would then
    // pass.
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
};
Box extent(const Shapes& shapes) {
    Box b;
    for (const Shape& s : shapes) {
        // A circle holds just its centre as a point, so the radius is added on each side. For
        // other kinds the radius can be a corner rounding, which does not enlarge the shape.
        const float grow = s.kind == ShapeKind::FilledCircle || s.kind == ShapeKind::CircleOutline ? s.radius : 0.0f;
        for (const ImVec2& p : s.points) {
            b.left = std::min(b.left, p.x - grow);
            b.right = std::max(b.right, p.x + grow);
            b.top = std::min(b.top, p.y - grow);
            b.bottom = std::max(b.bottom, p.y + grow);
        }
    }
    return b;
}

TEST(Pictogram, BoxWithArrowIsItsThreeStrokes) {
    const Shapes s = pictogram_shapes(0, ink);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].kind, ShapeKind::OpenLine);
    EXPECT_TRUE(same_points(s[0].points, {{0, -6}, {-6, -6}, {-6, 6}, {6, 6}, {6, 1}}));
    EXPECT_EQ(s[1].kind, ShapeKind::Segment);
    EXPECT_TRUE(same_points(s[1].points, {{0, 0}, {6, -6}}));
    EXPECT_EQ(s[2].kind, ShapeKind::OpenLine);
    EXPECT_TRUE(same_points(s[2].points, {{2, -6}, {6, -6}, {6, -2}}));
}

TEST(Pictogram, SampledKinds) {
    // Kind 9: an "i" in a circle, the dot the only fill.
    const Shapes info = pictogram_shapes(9, ink);
    // The size checks are ASSERTs because the lines after them index the list; a shorter list must
    // end the test first.
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info[0].kind, ShapeKind::CircleOutline);
    EXPECT_EQ(info[0].radius, 7.0f);
    EXPECT_EQ(info[2].kind, ShapeKind::FilledCircle);
    EXPECT_TRUE(same_points(info[2].points, {{0, -3.5f}}));
    EXPECT_FLOAT_EQ(info[2].radius, 1.1f);

    // Kind 12: two halves and a cut.
    const Shapes split = pictogram_shapes(12, ink);
    ASSERT_EQ(split.size(), 3u);
    EXPECT_EQ(split[0].kind, ShapeKind::OutlineRect);
    EXPECT_TRUE(same_points(split[0].points, {{-7, -5}, {-2, 5}}));
    EXPECT_EQ(split[0].radius, 1.0f);
    EXPECT_TRUE(same_points(split[1].points, {{2, -5}, {7, 5}}));
    EXPECT_TRUE(same_points(split[2].points, {{0, -7}, {0, 7}}));

    // Kind 4: the five points are not closed.
    const Shapes four = pictogram_shapes(4, ink);
    ASSERT_EQ(four.size(), 2u);
    EXPECT_TRUE(same_points(four[1].points, {{-3, -1}, {0, -3.5f}, {3, -1}, {2, 2.5f}, {-2, 2.5f}}));

    // Kind 18: a folder is one line that repeats its first point.
    const Shapes folder = pictogram_shapes(18, ink);
    ASSERT_EQ(folder.size(), 1u);
    EXPECT_EQ(folder[0].points.front().x, folder[0].points.back().x);
    EXPECT_EQ(folder[0].points.front().y, folder[0].points.back().y);
}

TEST(Pictogram, EveryKindIsSmallThinAndInTheGivenColour) {
    for (int kind = 0; kind < pictogram_count; ++kind) {
        const Shapes s = pictogram_shapes(kind, ink);
        // An empty list would pass all four limits below with its inside-out box, so it has to be
        // ruled out first.
        ASSERT_FALSE(s.empty()) << kind;
        const Box b = extent(s);
        EXPECT_GE(b.left, -7.0f) << kind;
        EXPECT_LE(b.right, 7.0f) << kind;
        EXPECT_GE(b.top, -7.0f) << kind;
        EXPECT_LE(b.bottom, 7.5f) << kind;
        for (const Shape& shape : s) {
            EXPECT_EQ(shape.colour, ink) << kind;
            // The stroke width is checked for outlines and lines; a dot is sized by its radius
            // instead.
            if (shape.kind == ShapeKind::FilledCircle) continue;
            EXPECT_FLOAT_EQ(shape.width, 1.2f) << kind;
        }
    }
}

TEST(Pictogram, UnknownKindsDrawNothing) {
    // 22 and 6 are the first numbers past the known kinds. Adding a pictogram means moving them
    // up, or this test will contradict the ones that loop to the counts.
    for (int kind : {-1, 22, 100}) EXPECT_TRUE(pictogram_shapes(kind, ink).empty()) << kind;
    for (int kind : {-1, 6, 100}) EXPECT_TRUE(nav_pictogram_shapes(kind, under).empty()) << kind;
}

TEST(NavPictogram, BadgeSitsRightOfTheCentreByItsOffset) {
    struct Case {
        int kind;
        float offset;
    };
    // The offset differs by kind, and the badge's x coordinates move with it while its y
    // coordinates stay the same.
    for (const Case c : {Case{0, 6.0f}, Case{1, 7.0f}}) {
        const Shapes s = nav_pictogram_shapes(c.kind, under);
        // The badge is the last three shapes: hole, arc, arrowhead.
        ASSERT_GE(s.size(), 3u);
        // Counted from the end, because the number of shapes in front of the badge depends on the
        // kind. The hole comes before the arc and arrowhead so that it clears the background
        // without covering them.
        const Shape& hole = s[s.size() - 3];
        const Shape& arc = s[s.size() - 2];
        const Shape& head = s.back();
        EXPECT_EQ(hole.kind, ShapeKind::FilledCircle);
        EXPECT_TRUE(same_points(hole.points, {{c.offset, 5}})) << c.kind;
        EXPECT_EQ(hole.radius, 9.0f);
        EXPECT_EQ(hole.colour, under);
        EXPECT_EQ(arc.kind, ShapeKind::OpenLine);
        EXPECT_EQ(arc.points.size(), 21u);
        EXPECT_FLOAT_EQ(arc.width, 2.2f);
        EXPECT_EQ(arc.colour, palette::white);
        EXPECT_EQ(head.kind, ShapeKind::FilledPolygon);
        // With offset 6 the arrowhead is (8, -1.5), (14, -1), (12.5, 4.5).
        EXPECT_TRUE(same_points(head.points, {{c.offset + 2, -1.5f}, {c.offset + 8, -1}, {c.offset + 6.5f, 4.5f}}));
    }
}

TEST(NavPictogram, CutOutsUseTheColourUnderneath) {
    // Kind 2: the disk's hub and the activity dot are holes in the white body.
    const Shapes s = nav_pictogram_shapes(2, under);
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].colour, palette::white);
    EXPECT_EQ(s[2].colour, under);
    EXPECT_EQ(s[3].colour, palette::white);
    EXPECT_EQ(s[4].colour, under);
    EXPECT_FLOAT_EQ(s[4].radius, 1.2f);
    for (int kind = 0; kind < nav_pictogram_count; ++kind) {
        // The limits are uneven because of the badge: for kind 1 the hole is centred at (7, 5)
        // with radius 9, so it reaches x = 16 and y = 14, exactly the right and bottom limits.
        const Box b = extent(nav_pictogram_shapes(kind, under));
        EXPECT_GE(b.left, -14.0f) << kind;
        EXPECT_LE(b.right, 16.0f) << kind;
        EXPECT_GE(b.top, -13.0f) << kind;
        EXPECT_LE(b.bottom, 14.0f) << kind;
    }
}

TEST(ArcPoints, BadgeArcRunsClockwiseFromLowerRight) {
    // Angles grow from 0.6 to 5.6 radians on a circle of radius 6. With y pointing down, a growing
    // angle turns clockwise on screen. A centre away from the origin shows that both coordinates
    // are shifted.
    const auto points = arc_points(ImVec2(10, 20));
    EXPECT_NEAR(points[0].x, 10 + 6 * std::cos(0.6f), 1e-4f);
    EXPECT_NEAR(points[0].y, 20 + 6 * std::sin(0.6f), 1e-4f);
    EXPECT_NEAR(points[20].x, 10 + 6 * std::cos(5.6f), 1e-4f);
    EXPECT_NEAR(points[20].y, 20 + 6 * std::sin(5.6f), 1e-4f);
    EXPECT_GT(points[0].y, 20.0f);   // starts below the centre (y downwards)
    EXPECT_LT(points[20].y, 20.0f);  // ends above it
    for (const ImVec2& p : points) EXPECT_NEAR(std::hypot(p.x - 10, p.y - 20), 6.0f, 1e-4f);
}

TEST(ArcPoints, ScaledArcHasOnePointPerIndex) {
    // The last two arguments are the first and last index, both included, so 0 to 12 gives 13
    // points. They run from 1.05π to 1.8π.
    const auto forward = arc_points_scaled(ImVec2(0, 0), 1.0f, 0, 12);
    const auto mirrored = arc_points_scaled(ImVec2(0, 0), -1.0f, 0, 12);
    ASSERT_EQ(forward.size(), 13u);
    ASSERT_EQ(mirrored.size(), 13u);
    const float pi = 3.14159265f;
    EXPECT_NEAR(forward[0].x, 6 * std::cos(pi * 1.05f), 1e-4f);
    EXPECT_NEAR(forward[12].y, 6 * std::sin(pi * 1.8f), 1e-4f);
    // A scale of -1 negates x and y together, which is a half turn about the centre and not a flip
    // along one axis.
    EXPECT_NEAR(mirrored[5].x, -forward[5].x, 1e-4f);
    EXPECT_NEAR(mirrored[5].y, -forward[5].y, 1e-4f);
    // Equal indices still give one point; a first index past the last gives an empty list.
    EXPECT_EQ(arc_points_scaled(ImVec2(0, 0), 1.0f, 3, 3).size(), 1u);
    EXPECT_TRUE(arc_points_scaled(ImVec2(0, 0), 1.0f, 4, 3).empty());
}

TEST(DiskPictogram, Size26Spans26By13) {
    const Shapes s = disk_pictogram_shapes(26.0f, false);
    ASSERT_EQ(s.size(), 3u);
    const Box b = extent(s);
    // The width is centred on the origin but the height is not: it runs from -6 to 7, which makes
    // the 13.
    EXPECT_FLOAT_EQ(b.left, -13.0f);
    EXPECT_FLOAT_EQ(b.right, 13.0f);
    EXPECT_FLOAT_EQ(b.top, -6.0f);
    EXPECT_FLOAT_EQ(b.bottom, 7.0f);
    const Box half = extent(disk_pictogram_shapes(13.0f, false));
    EXPECT_FLOAT_EQ(half.right - half.left, 13.0f);
}

TEST(DiskPictogram, FacesTakeTheSelectionColours) {
    const Shapes idle = disk_pictogram_shapes(26.0f, false);
    const Shapes selected = disk_pictogram_shapes(26.0f, true);
    const Rgb idle_colours[] = {{214, 214, 214}, {58, 58, 58}, {154, 154, 154}};
    const Rgb selected_colours[] = {{143, 180, 212}, {46, 85, 116}, {90, 131, 166}};
    // The faces are compared by index, so both states must list them in the same order; selecting
    // the disk changes the colours.
    for (int face = 0; face < 3; ++face) {
        EXPECT_EQ(idle[face].kind, ShapeKind::FilledPolygon);
        EXPECT_EQ(idle[face].colour, idle_colours[face]) << face;
        EXPECT_EQ(selected[face].colour, selected_colours[face]) << face;
    }
}

TEST(Logo, CornerRadiusAndStrokeFollowTheWidth) {
    struct Case {
        float width, radius, stroke;
    };
    // The rows fit a radius of 0.22 × width cut to a whole number and a stroke of 0.075 × width.
    // At width 12 that is 2.64 cut to 2, and a stroke of 0.9 raised to 1.2; at 2000 the radius of
    // 440 is held at 255.
    const Case cases[] = {
        {20.0f, 4.0f, 1.5f},       // 4.4 cut to 4
        {12.0f, 2.0f, 1.2f},       // stroke at its minimum
        {100.0f, 22.0f, 7.5f},
        {2000.0f, 255.0f, 150.0f}, // radius clamped
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(logo_corner_radius(c.width), c.radius) << c.width;
        EXPECT_FLOAT_EQ(logo_stroke_width(c.width), c.stroke) << c.width;
    }
}

TEST(Logo, TealSquareUnderAWhiteTree) {
    const Shapes s = logo_shapes(20.0f, 20.0f);
    // The square has to come first, or it would cover the tree. The other seven shapes are all
    // white.
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(s[0].kind, ShapeKind::FilledRect);
    EXPECT_EQ(s[0].colour, palette::logo_teal);
    EXPECT_TRUE(same_points(s[0].points, {{0, 0}, {20, 20}}));
    EXPECT_EQ(s[0].radius, 4.0f);
    for (std::size_t i = 1; i < s.size(); ++i) EXPECT_EQ(s[i].colour, palette::white) << i;
    EXPECT_TRUE(same_points(s[1].points, {{10, 16.4f}, {10, 8.4f}}));  // trunk
    EXPECT_FLOAT_EQ(s[1].width, 1.5f);
    EXPECT_EQ(s[4].kind, ShapeKind::FilledCircle);
    EXPECT_TRUE(same_points(s[4].points, {{10, 5.6f}}));
    EXPECT_FLOAT_EQ(s[4].radius, 2.6f);
    EXPECT_TRUE(same_points(s[7].points, {{6.4f, 16.6f}, {13.6f, 16.6f}}));  // ground line
}

}  // namespace
}  // namespace halvorine
