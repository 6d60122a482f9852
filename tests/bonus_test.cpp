/*
 * Follows a bonus from its parking place to its catch: two random draws place it, advanceBonus
 * moves it down five rows a frame until it rests, and a probe strictly inside its sprite touches
 * it. Scripted draws give exact positions, seeded random ones the whole range. The tests before
 * the last need only a sprite's size; the last opens the display and loads a picture, because
 * drawing changes the bonus's own height and a catch must not depend on that.
 */
#include "playfield/bonus.h"

#include "draw/display.h"
#include "support/asset_folder.h"
#include "support/scripted_draws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const Sprite bonusSprite{nullptr, 32, 24};

TEST(Bonus, StartsParkedWithTheSpriteSize) {
    const Bonus bonus = makeBonus(bonusSprite);
    EXPECT_EQ(bonus.x, 1024);
    EXPECT_EQ(bonus.y, 768);
    EXPECT_EQ(bonus.w, 32);
    EXPECT_EQ(bonus.h, 24);
}

struct SpawnCase {
    int xDraw;
    int yDraw;
    Sint16 expectedX;
    Sint16 expectedY;
};

class SpawnBonus : public ::testing::TestWithParam<SpawnCase> {};

TEST_P(SpawnBonus, DrawsTheColumnThenTheRow) {
    const SpawnCase& c = GetParam();
    Bonus bonus = makeBonus(bonusSprite);
    setScriptedDraws({c.xDraw, c.yDraw});
    spawnBonus(bonus, scriptedDraw);
    EXPECT_EQ(bonus.x, c.expectedX);
    EXPECT_EQ(bonus.y, c.expectedY);
    // Exactly two draws may be taken; a missing one would be left over here.
    EXPECT_EQ(scriptedDrawsLeft(), 0u);
}

// The column is the first draw % 950 + 1 and the row the second % 10 + 1. So 950 and 10 wrap round
// to 1, and 32767 gives 467 + 1 = 468 and 7 + 1 = 8.
INSTANTIATE_TEST_SUITE_P(Draws, SpawnBonus,
                         ::testing::Values(SpawnCase{5, 23, 6, 4}, SpawnCase{949, 9, 950, 10},
                                           SpawnCase{950, 10, 1, 1},
                                           SpawnCase{32767, 32767, 468, 8}));

TEST(SpawnBonus, IsFirstSeenAtColumns1To950AndRows6To15) {
    // The fixed seed makes the run repeatable, and 20000 spawns put about 21 on each of the 950
    // columns, enough to meet both ends. One advance adds five to spawn rows 1 to 10, which gives
    // 6 to 15 under either mode's rules.
    seedGameRandom(77);
    Sint16 lowX = 32767;
    Sint16 highX = 0;
    Sint16 lowY = 32767;
    Sint16 highY = 0;
    for (int spawn = 0; spawn < 20000; ++spawn) {
        Bonus bonus = makeBonus(bonusSprite);
        spawnBonus(bonus, gameRandom);
        advanceBonus(bonus, spawn % 2 ? singlePlayerBonusRules : twoPlayerBonusRules);
        lowX = std::min(lowX, bonus.x);
        highX = std::max(highX, bonus.x);
        lowY = std::min(lowY, bonus.y);
        highY = std::max(highY, bonus.y);
    }
    EXPECT_EQ(lowX, 1);
    EXPECT_EQ(highX, 950);
    EXPECT_EQ(lowY, 6);
    EXPECT_EQ(highY, 15);
}

struct RestCase {
    std::string name;
    BonusRules rules;
    Sint16 startY;
    Sint16 restingY;
};

class BonusFall : public ::testing::TestWithParam<RestCase> {};

TEST_P(BonusFall, ComesToRestAtTheFirstRowNotAboveTheLimit) {
    const RestCase& c = GetParam();
    Bonus bonus = makeBonus(bonusSprite);
    bonus.x = 300;
    bonus.y = c.startY;
    // The longest fall here, from row 1 to 901 at five rows a frame, takes 180 frames; the others
    // show that the bonus then stays put.
    for (int frame = 0; frame < 300; ++frame) {
        advanceBonus(bonus, c.rules);
    }
    EXPECT_EQ(bonus.x, 300);
    EXPECT_EQ(bonus.y, c.restingY);
}

// The resting row depends on the start because the steps are five rows. In single-player, a fall
// from 3 meets 768 exactly, while one from 1 reaches 766, has to move once more and stops at 771.
INSTANTIATE_TEST_SUITE_P(
    Modes, BonusFall,
    ::testing::Values(RestCase{"SinglePlayerFrom3", singlePlayerBonusRules, 3, 768},
                      RestCase{"SinglePlayerFrom1", singlePlayerBonusRules, 1, 771},
                      RestCase{"SinglePlayerParkedStays", singlePlayerBonusRules, 768, 768},
                      RestCase{"TwoPlayerFrom5", twoPlayerBonusRules, 5, 900},
                      RestCase{"TwoPlayerFrom1", twoPlayerBonusRules, 1, 901}),
    [](const auto& info) { return info.param.name; });

TEST(BonusFall, TheTwoPlayerParkedBonusRestsAt1024_903After27Frames) {
    Bonus bonus = makeBonus(bonusSprite);
    // 768 + 26 * 5 = 898, still short of the two-player resting limit, so the 27th frame moves on
    // to 903 and the 28th changes nothing.
    for (int frame = 0; frame < 26; ++frame) {
        advanceBonus(bonus, twoPlayerBonusRules);
    }
    EXPECT_EQ(bonus.y, 898);
    advanceBonus(bonus, twoPlayerBonusRules);
    EXPECT_EQ(bonus.x, 1024);
    EXPECT_EQ(bonus.y, 903);
    advanceBonus(bonus, twoPlayerBonusRules);
    EXPECT_EQ(bonus.y, 903);
}

struct TouchCase {
    std::string name;
    Probe probe;
    bool touched;
};

class BonusTouch : public ::testing::TestWithParam<TouchCase> {};

// The bonus at (100, 200) with its 32 x 24 sprite; the probe under test takes each of the four
// places in turn while the others stay far away.
TEST_P(BonusTouch, IsStrictOnEveryEdgeForEachProbe) {
    const TouchCase& c = GetParam();
    Bonus bonus = makeBonus(bonusSprite);
    bonus.x = 100;
    bonus.y = 200;
    const Probe away{600, 600};
    const HitProbes placements[] = {{c.probe, away, away, away},
                                    {away, c.probe, away, away},
                                    {away, away, c.probe, away},
                                    {away, away, away, c.probe}};
    for (const HitProbes& probes : placements) {
        EXPECT_EQ(bonusTouchedBy(bonus, bonusSprite, probes), c.touched);
    }
}

// The sprite spans x 100 to 132 and y 200 to 224. A probe on one of these four lines misses, and
// one pixel further in it hits.
INSTANTIATE_TEST_SUITE_P(Points, BonusTouch,
                         ::testing::Values(TouchCase{"OnLeftEdge", {100, 210}, false},
                                           TouchCase{"OnRightEdge", {132, 210}, false},
                                           TouchCase{"OnTopEdge", {110, 200}, false},
                                           TouchCase{"OnBottomEdge", {110, 224}, false},
                                           TouchCase{"JustInsideTopLeft", {101, 201}, true},
                                           TouchCase{"JustInsideBottomRight", {131, 223}, true}),
                         [](const auto& info) { return info.param.name; });

class BonusDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        screen = openDisplay();
        sprite = loadSprite("data/Bonus.bmp", "Can't load image 4: \n");
    }
    void TearDown() override { releaseSprite(sprite); }

    AssetFolder assets;
    SDL_Surface* screen = nullptr;
    Sprite sprite;
};

TEST_F(BonusDrawing, AClippedDrawStillLeavesTheWholeSpriteCatchable) {
    Bonus bonus = makeBonus(sprite);
    bonus.x = 400;
    bonus.y = 750;
    // Drawing cuts the bonus's height to the 18 rows between 750 and the screen's lower end at
    // 768. The probe at row 775 lies below them, so it can hit only if the touch test takes its
    // height from the sprite and not from the bonus.
    drawBonus(bonus, sprite, screen);
    ASSERT_EQ(bonus.h, 18);
    const Probe belowTheVisiblePart{416, 775};
    EXPECT_TRUE(bonusTouchedBy(bonus, sprite,
                               HitProbes{belowTheVisiblePart, belowTheVisiblePart,
                                         belowTheVisiblePart, belowTheVisiblePart}));
}

} // namespace
