/*
 * Checks the asteroid field's rules: placing, falling, respawning, speeding up, drawing and
 * hitting. The rule tests use a sprite that has sizes but no picture, and most feed scripted
 * numbers through scriptedDraw, so the order of the draws is checked as well as their results. The
 * long run uses the seeded game random instead. The drawing tests load the real sprite and open a
 * display, because drawing changes the sizes the hit test reads.
 */
#include "playfield/asteroid_field.h"

#include "draw/display.h"
#include "playfield/game_clock.h"
#include "playfield/ship.h"
#include "support/asset_folder.h"
#include "support/screen_pixels.h"
#include "support/scripted_draws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Sizes are all that the field's rules read; the drawing tests below load a real sprite.
const Sprite asteroidSprite{nullptr, 48, 40};

TEST(AsteroidField, StartsWithTheSpriteSizeAndFallSpeed2) {
    const AsteroidField field = makeAsteroidField(asteroidSprite);
    for (const Asteroid& asteroid : field.asteroids) {
        EXPECT_EQ(asteroid.w, 48);
        EXPECT_EQ(asteroid.h, 40);
    }
    EXPECT_EQ(field.fallSpeed, 2);
}

// A column is the draw modulo 950 plus 1, a row the draw modulo 750 plus 1. So 949 gives column
// 950, 950 wraps to 1, and 32767 gives column 468 but row 518. Drawing a column and a row in turn
// for each asteroid would fail here.
TEST(AsteroidField, PlaceDrawsAllSixteenColumnsBeforeAnyRow) {
    setScriptedDraws({949, 950, 32767, 0,   13,  23,  33,  43,    53,   63,  73,
                      83,  93,  103,   113, 123, 749, 750, 32767, 1000, 101, 102,
                      103, 104, 105,   106, 107, 108, 109, 110,   111,  0});
    const Sint16 expectedX[] = {950, 1, 468, 1, 14, 24, 34, 44, 54, 64, 74, 84, 94, 104, 114, 124};
    const Sint16 expectedY[] = {750, 1,   518, 251, 102, 103, 104, 105,
                                106, 107, 108, 109, 110, 111, 112, 1};
    AsteroidField field = makeAsteroidField(asteroidSprite);
    place(field, scriptedDraw);
    for (int i = 0; i < asteroidCount; ++i) {
        EXPECT_EQ(field.asteroids[i].x, expectedX[i]) << "asteroid " << i + 1;
        EXPECT_EQ(field.asteroids[i].y, expectedY[i]) << "asteroid " << i + 1;
    }
    // The 16 columns and 16 rows use up the 32 scripted draws.
    EXPECT_EQ(scriptedDrawsLeft(), 0u);
}

// One asteroid's step. The draws must be used up exactly, so an empty list also states that the
// asteroid does not respawn.
struct AdvanceCase {
    std::string name;
    Sint16 y;
    std::int32_t fallSpeed;
    std::vector<int> draws;
    Sint16 expectedX;
    Sint16 expectedY;
};

class AsteroidAdvance : public ::testing::TestWithParam<AdvanceCase> {};

// Asteroid 1 gets the case; the others stand high up and only fall, drawing nothing.
TEST_P(AsteroidAdvance, FallsByTheSpeedOrRespawnsWithoutFalling) {
    const AdvanceCase& c = GetParam();
    AsteroidField field = makeAsteroidField(asteroidSprite);
    for (Asteroid& asteroid : field.asteroids) {
        asteroid.x = 500;
        asteroid.y = 100;
    }
    field.asteroids[0].y = c.y;
    field.fallSpeed = c.fallSpeed;
    setScriptedDraws(c.draws);
    advance(field, scriptedDraw);
    EXPECT_EQ(field.asteroids[0].x, c.expectedX);
    EXPECT_EQ(field.asteroids[0].y, c.expectedY);
    // The second asteroid falls in the same step, also when the first respawns.
    EXPECT_EQ(field.asteroids[1].y, 100 + c.fallSpeed);
    EXPECT_EQ(scriptedDrawsLeft(), 0u);
}

// The row is tested before the fall: 766 and 767 still fall, to 768 and 769, and 768 respawns. A
// respawn draws its row modulo 30 plus 1, so 29 gives row 30 and 30 gives row 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, AsteroidAdvance,
    ::testing::Values(AdvanceCase{"From766ToTheLastRowBelow", 766, 2, {}, 500, 768},
                      AdvanceCase{"From767PastTheScreen", 767, 2, {}, 500, 769},
                      AdvanceCase{"At768Respawns", 768, 2, {5, 29}, 6, 30},
                      AdvanceCase{"ColumnIsDrawnBeforeRow", 775, 8, {949, 30}, 950, 1},
                      AdvanceCase{"AtTopSpeed", 1, 12, {}, 500, 13}),
    [](const auto& info) { return info.param.name; });

TEST(AsteroidField, RespawnsDrawInAsteroidOrder) {
    AsteroidField field = makeAsteroidField(asteroidSprite);
    for (Asteroid& asteroid : field.asteroids) {
        asteroid.x = 500;
        asteroid.y = 100;
    }
    field.asteroids[2].y = 770;
    field.asteroids[9].y = 768;
    // The third asteroid takes 10 and 20, the tenth 30 and 40. The row draw of 40 wraps to 11, as
    // 40 modulo 30 is 10.
    setScriptedDraws({10, 20, 30, 40});
    advance(field, scriptedDraw);
    EXPECT_EQ(field.asteroids[2].x, 11);
    EXPECT_EQ(field.asteroids[2].y, 21);
    EXPECT_EQ(field.asteroids[9].x, 31);
    EXPECT_EQ(field.asteroids[9].y, 11);
    EXPECT_EQ(scriptedDrawsLeft(), 0u);
}

// The lowest row follows from the top speed: the last row that still falls is 767, so speed 8
// reaches 775 and speed 12 reaches 779.
struct TopSpeedCase {
    std::string name;
    IntervalTimer speedUpTimer;
    std::int32_t topSpeed;
    Sint16 lowestRow;
};

class AsteroidLongRun : public ::testing::TestWithParam<TopSpeedCase> {};

TEST_P(AsteroidLongRun, SpeedsUpToTheModesTopAndNeverPassesItsLowestRow) {
    const TopSpeedCase& c = GetParam();
    // A fixed seed makes each run draw the same numbers.
    seedGameRandom(20240601);
    AsteroidField field = makeAsteroidField(asteroidSprite);
    place(field, gameRandom);
    // A copy to poll, as the case itself is const.
    IntervalTimer speedUpTimer = c.speedUpTimer;
    Sint16 lowest = 0;
    // Each frame lasts one millisecond of game time. The run must be long enough both to reach the
    // top speed and to have some asteroid fall from row 767 at that speed.
    for (std::int32_t frameMs = 0; frameMs < 400000; ++frameMs) {
        if (speedUpTimer.poll(frameMs)) {
            speedUp(field);
        }
        advance(field, gameRandom);
        for (const Asteroid& asteroid : field.asteroids) {
            // Asserted in every frame, so a bad column or row stops the test where it first
            // appears.
            ASSERT_GE(asteroid.x, 1);
            ASSERT_LE(asteroid.x, 950);
            ASSERT_GE(asteroid.y, 1);
            lowest = std::max(lowest, asteroid.y);
        }
    }
    EXPECT_EQ(field.fallSpeed, c.topSpeed);
    EXPECT_EQ(lowest, c.lowestRow);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AsteroidLongRun,
    ::testing::Values(TopSpeedCase{"SinglePlayer", singlePlayer::speedUpTimer, 8, 775},
                      TopSpeedCase{"TwoPlayer", twoPlayer::speedUpTimer, 12, 779}),
    [](const auto& info) { return info.param.name; });

class AsteroidDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        screen = openDisplay();
        sprite = loadSprite("data/Asteroid.bmp", "Can't load image 2: \n");
        field = makeAsteroidField(sprite);
        // The asteroids wait in the top left corner, so each test moves just the one it looks at.
        for (Asteroid& asteroid : field.asteroids) {
            asteroid.x = 1;
            asteroid.y = 1;
        }
    }
    void TearDown() override { releaseSprite(sprite); }

    // As a member it is there before SetUp loads the sprite by its relative path, and lasts until
    // after TearDown.
    AssetFolder assets;
    SDL_Surface* screen = nullptr;
    Sprite sprite;
    AsteroidField field{};
};

// Every probe on one point, so any asteroid that covers it hits.
HitProbes allProbesAt(std::int32_t px, std::int32_t py) {
    const Probe p{px, py};
    return HitProbes{p, p, p, p};
}

// The screen is 1024 by 768, so at 980, 740 a width of 44 and a height of 28 remain of the 48 by
// 48 sprite. The probe at 1000, 760 lies within that part; 770 is below it and 1025 to its right,
// though the whole sprite would cover both.
TEST_F(AsteroidDrawing, DrawingStoresTheOnScreenPartAndTheHitTestUsesIt) {
    Asteroid& asteroid = field.asteroids[4];
    asteroid.x = 980;
    asteroid.y = 740;
    draw(field, screen);
    EXPECT_EQ(asteroid.w, 44);
    EXPECT_EQ(asteroid.h, 28);
    EXPECT_EQ(asteroid.x, 980);
    EXPECT_EQ(asteroid.y, 740);
    EXPECT_TRUE(shipHitByAsteroid(allProbesAt(1000, 760), field));
    EXPECT_FALSE(shipHitByAsteroid(allProbesAt(1000, 770), field));
    EXPECT_FALSE(shipHitByAsteroid(allProbesAt(1025, 760), field));
}

TEST_F(AsteroidDrawing, AnAsteroidDrawnBelowTheScreenCannotHitUntilItIsDrawnAgainAtTheTop) {
    Asteroid& asteroid = field.asteroids[15];
    asteroid.x = 400;
    // Falls by 2 to 769, fully below the screen, without respawning. The stored size is still 48
    // by 48, so the probe at row 780 hits until the next draw cuts the size to nothing.
    asteroid.y = 767;
    advance(field, gameRandom);
    ASSERT_EQ(asteroid.y, 769);
    const HitProbes insideTheSprite = allProbesAt(420, 780);
    EXPECT_TRUE(shipHitByAsteroid(insideTheSprite, field)) << "still the full size from before";

    draw(field, screen);
    EXPECT_EQ(asteroid.w, 0);
    EXPECT_EQ(asteroid.h, 0);
    EXPECT_FALSE(shipHitByAsteroid(insideTheSprite, field));

    // These give column 400 and row 10.
    setScriptedDraws({399, 9});
    // Keeps the others far from a respawn, so both draws go to this asteroid. The loop resets this
    // one as well, which is why its row is set again afterwards.
    for (Asteroid& other : field.asteroids) {
        other.y = 1;
    }
    asteroid.y = 769;
    advance(field, scriptedDraw);
    draw(field, screen);
    EXPECT_EQ(asteroid.x, 400);
    EXPECT_EQ(asteroid.y, 10);
    // Drawing starts again from the sprite's full size; otherwise an asteroid once cut to nothing
    // could not hit any more.
    EXPECT_EQ(asteroid.w, 48);
    EXPECT_EQ(asteroid.h, 48);
    EXPECT_TRUE(shipHitByAsteroid(allProbesAt(420, 30), field));
}

TEST_F(AsteroidDrawing, PutsTheSpriteOnTheScreenAtEachAsteroid) {
    field.asteroids[7].x = 600;
    field.asteroids[7].y = 300;
    draw(field, screen);
    const Uint16 black = SDL_MapRGB(screen->format, 0, 0, 0);
    // The first two points lie within the moved asteroid and within those in the corner. The third
    // is below the moved one, whose last row is 347.
    EXPECT_NE(pixelAt(screen, 620, 320), black);
    EXPECT_NE(pixelAt(screen, 20, 20), black);
    EXPECT_EQ(pixelAt(screen, 620, 360), black);
}

} // namespace
