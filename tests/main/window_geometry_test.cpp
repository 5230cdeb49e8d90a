/*
 * Checks the arithmetic for moving and resizing a window and the choice of how long to wait for
 * the next event. The calls take plain numbers and no window is created, so the expected values
 * can be worked out by hand. Move and resize start from the rectangle and pointer position at the
 * grab, so a result depends on the total travel, not on earlier steps.
 */
#include "main/window_geometry.h"

#include <gtest/gtest.h>

namespace halvorine {
namespace {

TEST(WindowMove, FollowsThePointerFromWhereItWasGrabbed) {
    const ScreenRect start{100, 50, 1270, 890};
    EXPECT_EQ(moved_window(start, {300, 60}, {300, 60}), start);
    // The window shifts by pointer minus grab: x is 100 + 50.4, which becomes the whole number
    // 150, and y is 50 - 40 = 10.
    EXPECT_EQ(moved_window(start, {300, 60}, {350.4, 20}), (ScreenRect{150, 10, 1270, 890}));
    EXPECT_EQ(moved_window(start, {300, 60}, {100, -40}), (ScreenRect{-100, -50, 1270, 890}));
}

TEST(WindowResize, MovesOnlyTheGrabbedEdgesAndStopsAtTheMinimum) {
    const ScreenRect start{100, 100, 1270, 890};
    const ScreenPoint grab{500, 500};
    using D = ResizeDirection;
    struct Case {
        D direction;
        ScreenPoint pointer;
        ScreenRect expected;
    };
    // The start rectangle ends at x = 1370 and y = 990. Dragging West or North past the minimum
    // must keep those ends fixed, so x stops at 1370 - 1060 = 310 and y at 990 - 660 = 330.
    const Case cases[] = {
        {D::East, {550, 480}, {100, 100, 1320, 890}},
        {D::West, {450, 480}, {50, 100, 1320, 890}},
        {D::South, {480, 530}, {100, 100, 1270, 920}},
        {D::North, {480, 470}, {100, 70, 1270, 920}},
        {D::SouthEast, {400, 400}, {100, 100, 1170, 790}},
        {D::NorthWest, {520, 540}, {120, 140, 1250, 850}},
        {D::NorthEast, {510, 490}, {100, 90, 1280, 900}},
        {D::SouthWest, {510, 490}, {110, 100, 1260, 880}},
        // Past the minimum the opposite edge still stays put.
        {D::East, {-2000, 500}, {100, 100, 1060, 890}},
        {D::West, {2000, 500}, {310, 100, 1060, 890}},
        {D::North, {500, 2000}, {100, 330, 1270, 660}},
        {D::SouthEast, {-2000, -2000}, {100, 100, 1060, 660}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        const ScreenRect r = resized_window(start, c.direction, grab, c.pointer, 1060, 660);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(WindowWait, IdleSleepsUntilAnEventOrTheDeadline) {
    using K = WaitPlan::Kind;
    EXPECT_EQ(plan_wait(10.0, std::nullopt, 0).kind, K::Forever);
    EXPECT_EQ(plan_wait(10.0, std::nullopt, 2).kind, K::Poll);  // frames owed after an event
    // An owed frame outranks a deadline that is still 0.15 s away.
    EXPECT_EQ(plan_wait(10.0, 10.15, 1).kind, K::Poll);
    const WaitPlan timed = plan_wait(10.0, 10.15, 0);
    EXPECT_EQ(timed.kind, K::Timeout);
    EXPECT_NEAR(timed.seconds, 0.15, 1e-9);
    EXPECT_EQ(plan_wait(10.0, 10.0, 0).kind, K::Poll);  // "repaint now"
    EXPECT_EQ(plan_wait(10.0, 9.0, 0).kind, K::Poll);
}

TEST(WindowWait, WhileDraggingWakesOftenEnoughToFollowThePointer) {
    using K = WaitPlan::Kind;
    const WaitPlan idle = plan_wait(10.0, std::nullopt, 0, true);
    EXPECT_EQ(idle.kind, K::Timeout);
    EXPECT_DOUBLE_EQ(idle.seconds, drag_poll_interval);
    // During a drag the wait is the shorter of the poll interval and the time left, so a deadline
    // one second away does not lengthen it.
    EXPECT_DOUBLE_EQ(plan_wait(10.0, 11.0, 0, true).seconds, drag_poll_interval);
    const WaitPlan sooner = plan_wait(10.0, 10.001, 0, true);
    EXPECT_NEAR(sooner.seconds, 0.001, 1e-9);  // an earlier deadline still counts
    EXPECT_EQ(plan_wait(10.0, std::nullopt, 1, true).kind, K::Poll);
}

}  // namespace
}  // namespace halvorine
