/*
 * Checks that a window, frame included, is centred in the work area, or starts at the area's
 * corner where it is too large.
 */
#include "policy/window_placement.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    const char* what;
    WorkArea area;
    int outerWidth;
    int outerHeight;
    WindowSpot spot;
};

// With the panel on top, x is (1366 - 898) / 2 = 234 and y is 24 + 51 / 2 = 49, the half dropped.
const PlacementCase placementCases[] = {
    {"fits a small screen", {0, 0, 640, 480}, 514, 405, {63, 37}},
    {"exactly the screen", {0, 0, 800, 600}, 800, 600, {0, 0}},
    {"below a panel at the top", {0, 24, 1366, 744}, 898, 693, {234, 49}},
    {"beside a panel at the left", {48, 0, 1232, 1024}, 1026, 789, {151, 117}},
    {"wider than the work area", {0, 30, 600, 570}, 700, 300, {0, 165}},
    {"larger both ways", {10, 20, 300, 200}, 1026, 789, {10, 20}},
};

TEST(WindowPlacement, CentresTheFramedWindowInTheWorkAreaAndKeepsItsCornerInside) {
    for (const PlacementCase& c : placementCases) {
        const WindowSpot spot = centredInWorkArea(c.area, c.outerWidth, c.outerHeight);
        EXPECT_EQ(spot.x, c.spot.x) << c.what;
        EXPECT_EQ(spot.y, c.spot.y) << c.what;
    }
}

} // namespace
