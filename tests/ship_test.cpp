/*
 * Drives a ship's movement and collision rules through small tables of examples, without a window
 * or image files. One group repeats moveShip with a fixed key table and compares the final
 * position. The others follow a collision from its parts to the whole: computeHitProbes turns a
 * ship into four points, pointInRect tests a point against a rectangle, and shipHitByAsteroid
 * combines them over the field. Every test builds its own ship, probes and field, so none depends
 * on the order in which they run.
 */
#include "playfield/ship.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Held keys, as a set of letters: U, D, R, L.
std::array<Uint8, SDLK_LAST> heldKeys(const std::string& held, const ShipKeys& keys) {
    // The table is indexed by SDL key code and starts with every key released. The letters stand
    // for directions, and the ShipKeys argument decides which real keys they press, so one string
    // serves either ship.
    std::array<Uint8, SDLK_LAST> table{};
    for (char key : held) {
        switch (key) {
        case 'U':
            table[keys.up] = 1;
            break;
        case 'D':
            table[keys.down] = 1;
            break;
        case 'R':
            table[keys.right] = 1;
            break;
        case 'L':
            table[keys.left] = 1;
            break;
        default:
            // ADD_FAILURE marks the test as failed but lets the loop go on, so a mistyped letter
            // cannot pass as a key that is not held.
            ADD_FAILURE() << "unknown key " << key;
        }
    }
    return table;
}

// The sprite has no surface, as moving a ship and placing its probes are tested on position and
// size alone.
Ship shipAt(std::int32_t x, std::int32_t y, int width, int height) {
    return Ship{x, y, Sprite{nullptr, width, height}};
}

// One run of moveShip: the start, the sprite size that sets the right and bottom stops, the
// letters held, the number of calls and the position after the last one.
struct MoveCase {
    std::string name;
    std::int32_t x;
    std::int32_t y;
    int width;
    int height;
    std::string held;
    int frames;
    std::int32_t expectedX;
    std::int32_t expectedY;
};

class MoveShip : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveShip, EndsWhereTheBoundsLetTheHeldKeysTakeIt) {
    const MoveCase& c = GetParam();
    Ship ship = shipAt(c.x, c.y, c.width, c.height);
    const auto keys = heldKeys(c.held, ship1Keys);
    for (int frame = 0; frame < c.frames; ++frame) {
        moveShip(ship, keys.data(), ship1Keys);
    }
    EXPECT_EQ(ship.x, c.expectedX);
    EXPECT_EQ(ship.y, c.expectedY);
}

// A stop is tested before the step of 10, so a ship may end past it: with height 64 the bound is
// 750 - 64 = 686, row 680 still moves, and the ship rests at 690. Opposite keys act in turn, up
// before down and right before left. At y 10 up is refused and down gives 20; from then on each
// frame goes to 10 and back to 20. At x 10 right gives 20 and left returns to 10 within the same
// frame.
INSTANTIATE_TEST_SUITE_P(
    Examples, MoveShip,
    ::testing::Values(
        MoveCase{"NoKeysNoMove", 530, 700, 64, 64, "", 5, 530, 700},
        MoveCase{"TenPixelsPerKeyPerFrame", 530, 500, 64, 64, "UR", 3, 560, 470},
        MoveCase{"UpAndDownAtTheTopGoDownOnceThenCancel", 530, 10, 64, 64, "UD", 5, 530, 20},
        MoveCase{"RightAndLeftAtTheRightStopGoLeftOnceThenCancel", 950, 400, 64, 64, "RL", 5, 940,
                 400},
        MoveCase{"RightAndLeftAtTheLeftStopCancel", 10, 400, 64, 64, "RL", 5, 10, 400},
        MoveCase{"UpStopsAt10", 530, 700, 64, 64, "U", 100, 530, 10},
        MoveCase{"LeftStopsAt10", 530, 700, 64, 64, "L", 100, 10, 700},
        MoveCase{"RightStopsAt950For64Wide", 530, 700, 64, 64, "R", 100, 950, 700},
        MoveCase{"RightStopsAt940For70Wide", 530, 700, 70, 64, "R", 100, 940, 700},
        MoveCase{"DownStopsAtTheFirstRowNotAbove750MinusHeight", 530, 500, 64, 64, "D", 100, 530,
                 690},
        MoveCase{"DownFromAStartBeyondTheStopDoesNothing", 530, 700, 64, 64, "D", 5, 530, 700},
        MoveCase{"AboveTheTopIsNotPulledBack", 530, 5, 64, 64, "U", 5, 530, 5},
        MoveCase{"AboveTheTopCanStillGoDown", 530, 5, 64, 64, "D", 1, 530, 15},
        MoveCase{"LeftOfTheLeftBoundIsNotPulledBack", 3, 400, 64, 64, "L", 5, 3, 400},
        MoveCase{"RightOfTheRightBoundIsNotPulledBack", 1000, 400, 64, 64, "R", 5, 1000, 400},
        MoveCase{"RightOfTheRightBoundCanStillGoLeft", 1000, 400, 64, 64, "L", 1, 990, 400},
        MoveCase{"BelowTheBottomBoundIsNotPulledBack", 530, 740, 64, 64, "D", 5, 530, 740}),
    [](const auto& info) { return info.param.name; });

// Both ships move in the same loop from one shared table. The 100 x 90 sprite stops ship 2 at 910
// and 660 where the 64 x 64 one lets ship 1 reach 950 and 690, so a bound taken from the wrong
// sprite would show.
TEST(MoveShip, EachShipIsBoundedByItsOwnSpriteAndSteeredByItsOwnKeys) {
    Ship ship1 = shipAt(430, 500, 64, 64);
    Ship ship2 = shipAt(630, 500, 100, 90);
    auto keys = heldKeys("RD", ship1Keys);
    keys[ship2Keys.right] = 1;
    keys[ship2Keys.down] = 1;
    for (int frame = 0; frame < 100; ++frame) {
        moveShip(ship1, keys.data(), ship1Keys);
        moveShip(ship2, keys.data(), ship2Keys);
    }
    EXPECT_EQ(ship1.x, 950);
    EXPECT_EQ(ship1.y, 690);
    EXPECT_EQ(ship2.x, 910);
    EXPECT_EQ(ship2.y, 660);

    // Ship 2 stands at its right and bottom stops, where up and left are both open to it. That it
    // stays put therefore shows that ship 1's keys do not reach it, not that a bound held it.
    const auto arrowsOnly = heldKeys("UL", ship1Keys);
    moveShip(ship2, arrowsOnly.data(), ship2Keys);
    EXPECT_EQ(ship2.x, 910);
    EXPECT_EQ(ship2.y, 660);
}

struct ProbeCase {
    std::string name;
    ProbeLayout layout;
    HitProbes expected;
};

class ComputeHitProbes : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ComputeHitProbes, InsetsEachProbeFromItsOwnCorner) {
    const ProbeCase& c = GetParam();
    // Width and height differ, so a layout that mixed them up would give other numbers.
    const HitProbes probes = computeHitProbes(shipAt(530, 700, 70, 50), c.layout);
    const auto check = [](const char* which, const Probe& actual, const Probe& expected) {
        EXPECT_EQ(actual.px, expected.px) << which;
        EXPECT_EQ(actual.py, expected.py) << which;
    };
    check("topLeft", probes.topLeft, c.expected.topLeft);
    check("topRight", probes.topRight, c.expected.topRight);
    check("bottomLeft", probes.bottomLeft, c.expected.bottomLeft);
    check("bottomRight", probes.bottomRight, c.expected.bottomRight);
}

// The ship covers 530 to 600 across and 700 to 750 down. For a single player the top-right probe
// is 20 in from the right and 15 from the top: 600 - 20 = 580, 700 + 15 = 715. For two players it
// is 30 and 20, giving (570, 720), and the bottom-right one moves from 580 to 575.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ComputeHitProbes,
    ::testing::Values(ProbeCase{"SinglePlayer",
                                singlePlayerProbeLayout,
                                {{550, 720}, {580, 715}, {550, 725}, {580, 720}}},
                      ProbeCase{"TwoPlayer",
                                twoPlayerProbeLayout,
                                {{550, 720}, {570, 720}, {550, 725}, {575, 720}}}),
    [](const auto& info) { return info.param.name; });

struct PointCase {
    std::string name;
    Probe point;
    bool inside;
};

class PointInRect : public ::testing::TestWithParam<PointCase> {};

// Both forms of the test against the rectangle (100, 200) 48 x 40.
TEST_P(PointInRect, IsStrictOnAllFourSides) {
    const PointCase& c = GetParam();
    EXPECT_EQ(pointInRect(c.point.px, c.point.py, 100, 200, 48, 40), c.inside);
    EXPECT_EQ(pointInRect(c.point, SDL_Rect{100, 200, 48, 40}), c.inside);
}

// The edges lie at 100 and 100 + 48 = 148 across, 200 and 200 + 40 = 240 down. A point on any of
// them is outside, which leaves 101 to 147 and 201 to 239 as the inside.
INSTANTIATE_TEST_SUITE_P(Points, PointInRect,
                         ::testing::Values(PointCase{"OnLeftEdge", {100, 220}, false},
                                           PointCase{"OnRightEdge", {148, 220}, false},
                                           PointCase{"OnTopEdge", {120, 200}, false},
                                           PointCase{"OnBottomEdge", {120, 240}, false},
                                           PointCase{"OnACorner", {100, 200}, false},
                                           PointCase{"JustInsideTopLeft", {101, 201}, true},
                                           PointCase{"JustInsideBottomRight", {147, 239}, true},
                                           PointCase{"LeftOfIt", {99, 220}, false},
                                           PointCase{"BelowIt", {120, 241}, false}),
                         [](const auto& info) { return info.param.name; });

// With no width, x would have to be above 90 and below 90 at once; with no height the same goes
// for y.
TEST(PointInRect, AnEmptyRectangleHoldsNoPoint) {
    EXPECT_FALSE(pointInRect(Probe{100, 100}, SDL_Rect{90, 90, 0, 20}));
    EXPECT_FALSE(pointInRect(Probe{100, 100}, SDL_Rect{90, 90, 20, 0}));
}

// SDL_Rect holds x and y as signed 16-bit and w and h as unsigned 16-bit numbers. A width of 40000
// would turn negative if read as signed, and 30000 + 5000 = 35000 passes the signed limit of
// 32767, so the sum must be formed in a wider type.
TEST(PointInRect, ReadsTheRectangleAsSignedPositionAndUnsignedSizeWithoutWrapping) {
    EXPECT_TRUE(pointInRect(Probe{-10, -5}, SDL_Rect{-30, -20, 48, 40}));
    EXPECT_TRUE(pointInRect(Probe{35000, 10}, SDL_Rect{0, 0, 40000, 40000}));
    EXPECT_TRUE(pointInRect(Probe{34000, 10}, SDL_Rect{30000, 0, 5000, 40}));
}

// All sixteen asteroids far from the probes, one of them moved where the test wants it.
AsteroidField fieldAwayFromTheShip() {
    // Each asteroid ends at 1 + 48 = 49 in both directions, while the probes used with this field
    // lie at 300 or more, so only an asteroid that a test moves can hit.
    AsteroidField field{};
    for (Asteroid& asteroid : field.asteroids) {
        asteroid = SDL_Rect{1, 1, 48, 48};
    }
    field.fallSpeed = startFallSpeed;
    return field;
}

// The reference points into the caller's probes, so assigning through it moves that probe. The
// index must be 0 to 3.
Probe& probeNumber(HitProbes& probes, int index) {
    Probe* all[] = {&probes.topLeft, &probes.topRight, &probes.bottomLeft, &probes.bottomRight};
    return *all[index];
}

TEST(ShipHitByAsteroid, AnyOneProbeInAnyOneAsteroidIsAHit) {
    for (int probeIndex = 0; probeIndex < 4; ++probeIndex) {
        for (int asteroidIndex = 0; asteroidIndex < asteroidCount; ++asteroidIndex) {
            SCOPED_TRACE("probe " + std::to_string(probeIndex + 1) + ", asteroid " +
                         std::to_string(asteroidIndex + 1));
            HitProbes probes{{500, 500}, {510, 500}, {500, 510}, {510, 510}};
            Probe& probe = probeNumber(probes, probeIndex);
            // The chosen probe goes to x 300, 320, 340 or 360 at y 600, away from the three left
            // near (500, 500). The 3 x 3 asteroid starts one pixel before it and ends two after,
            // so it holds this probe and no other.
            probe = Probe{300 + 20 * probeIndex, 600};
            AsteroidField field = fieldAwayFromTheShip();
            field.asteroids[asteroidIndex] = SDL_Rect{static_cast<Sint16>(probe.px - 1),
                                                      static_cast<Sint16>(probe.py - 1), 3, 3};
            EXPECT_TRUE(shipHitByAsteroid(probes, field));
            // One pixel to the right puts the probe on the left edge, and the hit must vanish.
            field.asteroids[asteroidIndex].x = static_cast<Sint16>(probe.px);
            EXPECT_FALSE(shipHitByAsteroid(probes, field)) << "on the asteroid's left edge";
        }
    }
}

struct MarginCase {
    std::string name;
    Sint16 x;
    Sint16 y;
    bool hit;
};

class ShipMargin : public ::testing::TestWithParam<MarginCase> {};

// A 64 x 64 ship at (530, 700) with the single-player probes at (550, 720), (574, 715),
// (550, 739) and (574, 734). Each 48 x 48 asteroid overlaps the ship image; a strip case puts
// its edge exactly on a probe, and its partner one pixel further in.
TEST_P(ShipMargin, OnlyAnAsteroidOverAProbeHits) {
    const MarginCase& c = GetParam();
    const HitProbes probes = computeHitProbes(shipAt(530, 700, 64, 64), singlePlayerProbeLayout);
    AsteroidField field = fieldAwayFromTheShip();
    // The slot is arbitrary; the other fifteen asteroids stay in the far corner.
    field.asteroids[6] = SDL_Rect{c.x, c.y, 48, 48};
    EXPECT_EQ(shipHitByAsteroid(probes, field), c.hit);
}

// On the left 502 + 48 = 550 only touches the left probes, and 503 reaches 551, past them. On top
// 667 + 48 = 715 touches the top-right probe, the highest of the four, and 668 covers it. The
// corner case ends at (538, 708), over the image that starts at (530, 700) but short of every
// probe.
INSTANTIATE_TEST_SUITE_P(Strips, ShipMargin,
                         ::testing::Values(MarginCase{"LeftStrip", 502, 700, false},
                                           MarginCase{"LeftStripOneFurther", 503, 700, true},
                                           MarginCase{"RightStrip", 574, 700, false},
                                           MarginCase{"RightStripOneFurther", 573, 700, true},
                                           MarginCase{"TopStrip", 540, 667, false},
                                           MarginCase{"TopStripOneFurther", 540, 668, true},
                                           MarginCase{"BottomStrip", 540, 739, false},
                                           MarginCase{"BottomStripOneFurther", 540, 738, true},
                                           MarginCase{"TopLeftCorner", 490, 660, false}),
                         [](const auto& info) { return info.param.name; });

} // namespace
