#include "modes/single_player_game.h"

#include "draw/images.h"
#include "draw/text.h"
#include "support/asset_folder.h"
#include "support/screen_pixels.h"
#include "support/scripted_platform.h"
#include "support/ship_cover.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Frames of 10 ms of virtual time: the 1 ms pause and a 9 ms flip. Reading the clock costs
// nothing, so frame n (counted from 0) reads frameMs 10 * n and drains its events at
// frameStart(n).
constexpr std::int32_t startMs = 1000;
constexpr std::int32_t flipMs = 9;
constexpr std::int32_t frameLengthMs = 10;
constexpr std::int32_t frameStart(int frame) {
    return startMs + frame * frameLengthMs;
}
// Frame 300 reads exactly 3000 and is still protected, because a hit counts only above 3000.
constexpr int firstFrameAfterGrace = 301; // frameMs 3010

struct Rgb {
    Uint8 r;
    Uint8 g;
    Uint8 b;
};

// The colours differ from one another, so a single pixel tells which sprite was drawn there.
constexpr Rgb shipColour{200, 200, 200};
constexpr Rgb asteroidColour{0, 120, 0};
constexpr Rgb explosionColour{0, 0, 255};
constexpr Rgb bonusColour{0, 200, 200};
constexpr Rgb red{255, 0, 0};

// Maps through the screen's own format, so the result can be compared directly with a pixel of a
// copied picture. The game must have been started, since game.screen is dereferenced.
Uint16 colour(const SinglePlayerGameState& game, Rgb rgb) {
    return static_cast<Uint16>(SDL_MapRGB(game.screen->format, rgb.r, rgb.g, rgb.b));
}

// Computes the probes afresh from the ship's present position. Tests assert this before a frame,
// so that a game that goes on is known to have ignored a real hit.
bool hitNow(const SinglePlayerGameState& game) {
    return shipHitByAsteroid(computeHitProbes(game.ship, singlePlayerProbeLayout), game.asteroids);
}

class SinglePlayerGameTest : public ::testing::Test {
  protected:
    // Writes default sprites that a test may still overwrite or remove before it starts its game.
    SinglePlayerGameTest() {
        assets.writeSprite("Ship.bmp", 64, 64, shipColour.r, shipColour.g, shipColour.b);
        // A 1 x 1 asteroid contains no point, so nothing crashes unless a test lets it.
        assets.writeSprite("Asteroid.bmp", 1, 1, asteroidColour.r, asteroidColour.g,
                           asteroidColour.b);
        assets.writeSprite("Explosion.bmp", 128, 128, explosionColour.r, explosionColour.g,
                           explosionColour.b);
        assets.writeSprite("Bonus.bmp", 32, 32, bonusColour.r, bonusColour.g, bonusColour.b);
    }

    // Asteroid 1 over the whole ship, so that every probe lies inside it in the next frame's
    // hit test. Drawing shrinks it back to its 1 x 1 sprite, so it holds for that frame alone.
    static void holdAsteroidOverTheShip(SinglePlayerGameState& game) {
        coverShip(game.asteroids.asteroids[0], game.ship);
    }

    Script script(std::vector<KeyHold> keys = {}, std::vector<std::int32_t> quits = {}) {
        Script s;
        s.startMs = startMs;
        s.flipCostMs = flipMs;
        s.keys = std::move(keys);
        s.quitRequests = std::move(quits);
        // The callback captures the fixture, which outlives the platform local to each test. The
        // move has to come before the copy: after two flips pictureBefore holds the first picture
        // and lastPicture the second.
        s.onFlip = [this](SDL_Surface* screen) {
            pictureBefore = std::move(lastPicture);
            lastPicture = copyOf(screen);
        };
        return s;
    }

    // Gives the frameMs that the next frame will read, so it has to be called before that frame is
    // played. Afterwards it already belongs to the following one.
    static std::int32_t nextFrameMs(const ScriptedPlatform& platform,
                                    const SinglePlayerGameState& game) {
        return platform.nowMs() - game.clock.startMs;
    }

    AssetFolder assets;
    Picture lastPicture;
    Picture pictureBefore;
    // Both counts are taken while the fixture is constructed, before a game has loaded anything,
    // and serve as the baseline for the leak checks.
    const int imagesBefore = liveImageCount();
    const int fontsBefore = openFontCount();
};

TEST_F(SinglePlayerGameTest, AHitCountsFromTheFirstFrameAbove3000Ms) {
    ScriptedPlatform platform(script());
    SinglePlayerGameState game;
    startSinglePlayerGame(game);

    std::int32_t frameMs = 0;
    // Frames 0 to 300 run in the loop with a hit in each. It stops with frameMs at 3010, before
    // that frame is played.
    while ((frameMs = nextFrameMs(platform, game)) <= 3000) {
        holdAsteroidOverTheShip(game);
        ASSERT_TRUE(hitNow(game)) << "frameMs " << frameMs;
        playSinglePlayerFrame(game);
        ASSERT_FALSE(game.finished) << "frameMs " << frameMs;
    }
    EXPECT_FALSE(game.explosionPos);

    EXPECT_EQ(frameMs, 3010);
    holdAsteroidOverTheShip(game);
    ASSERT_TRUE(hitNow(game));
    playSinglePlayerFrame(game);
    EXPECT_TRUE(game.finished);
    EXPECT_FALSE(game.leftByEscape);
    EXPECT_TRUE(game.explosionPos);
    endSinglePlayerGame(game);
}

class CrashFrameTest : public SinglePlayerGameTest {
  protected:
    // Plays every frame before the crash, then puts asteroid 1 over the ship.
    void playUpToTheCrash(SinglePlayerGameState& game) {
        // Plays frames 0 to 300, so the caller's next frame is 301. The return type must be void
        // because a failing ASSERT_FALSE leaves by a plain return.
        startSinglePlayerGame(game);
        for (int frame = 0; frame < firstFrameAfterGrace; ++frame) {
            playSinglePlayerFrame(game);
        }
        ASSERT_FALSE(game.finished);
        holdAsteroidOverTheShip(game);
    }
};

TEST_F(CrashFrameTest, RunsToItsEndAndIsShown) {
    ScriptedPlatform platform(script());
    SinglePlayerGameState game;
    playUpToTheCrash(game);
    game.bonus.x = 100;
    game.bonus.y = 100;
    std::vector<Sint16> asteroidRows;
    // The rows are taken after asteroid 1 was put over the ship, so its expected movement starts
    // from there as well.
    for (const Asteroid& asteroid : game.asteroids.asteroids) {
        asteroidRows.push_back(asteroid.y);
    }
    const int flips = platform.flips();

    playSinglePlayerFrame(game);

    ASSERT_TRUE(game.finished);
    for (int i = 0; i < asteroidCount; ++i) {
        // An asteroid at y 768 or below has left the screen and re-enters at y 30 or higher up;
        // the others fall by 2.
        const Sint16 before = asteroidRows[i];
        const Sint16 after = game.asteroids.asteroids[i].y;
        EXPECT_TRUE(before >= 768 ? after <= 30 : after == before + 2) << "asteroid " << i + 1;
    }
    EXPECT_EQ(game.bonus.y, 105);
    EXPECT_EQ(platform.flips(), flips + 1);
    // The ship's centre still has the ship's colour, so the crash frame itself shows no explosion.
    EXPECT_EQ(lastPicture.at(game.ship.x + 32, game.ship.y + 32), colour(game, shipColour));
    EXPECT_EQ(lastPicture.at(121, 121), colour(game, bonusColour));
    endSinglePlayerGame(game);
}

TEST_F(CrashFrameTest, ACatchInItCountsButNeverShows) {
    ScriptedPlatform platform(script());
    SinglePlayerGameState game;
    playUpToTheCrash(game);
    // The fall of the frame brings the bonus over the ship's top-left probe (550, 720).
    game.bonus.x = 540;
    game.bonus.y = 695;
    // The score is 1 here, from the timer point above 1000 ms. The crash frame adds the second
    // timer point and 10 for the catch, making 12, while the score text stays at 2.
    const std::int32_t score = game.score;

    playSinglePlayerFrame(game);

    ASSERT_TRUE(game.finished);
    // The timer's point of this frame shows, the catch does not.
    EXPECT_EQ(game.score, score + 1 + 10);
    // A caught bonus is parked at the corner just outside the 1024 x 768 screen.
    EXPECT_EQ(game.bonus.x, 1024);
    EXPECT_EQ(game.bonus.y, 768);
    endSinglePlayerGame(game);
    EXPECT_EQ(std::string(game.scoreBuffer), std::to_string(score + 1));
}

TEST_F(SinglePlayerGameTest, ATimerPointShowsInTheFrameInWhichTheTimerFires) {
    ScriptedPlatform platform(script());
    SinglePlayerGameState game;
    startSinglePlayerGame(game);
    // The bound is inclusive, so frame 301 is played too and the second point is seen.
    for (int frame = 0; frame <= firstFrameAfterGrace; ++frame) {
        const std::int32_t frameMs = nextFrameMs(platform, game);
        playSinglePlayerFrame(game);
        // Both limits are exclusive: frame 100 reads 1000 and has no point yet, frame 101 reads
        // 1010 and has one.
        const int points = frameMs > 3000 ? 2 : frameMs > 1000 ? 1 : 0;
        ASSERT_EQ(game.score, points) << "frameMs " << frameMs;
        ASSERT_EQ(std::string(game.scoreBuffer), std::to_string(points)) << "frameMs " << frameMs;
    }
    ASSERT_FALSE(game.finished);
    endSinglePlayerGame(game);
}

TEST_F(SinglePlayerGameTest, ACaughtBonusShowsFromTheNextFrameAndIsGone) {
    ScriptedPlatform platform(script());
    SinglePlayerGameState game;
    startSinglePlayerGame(game);
    playSinglePlayerFrame(game);
    // Its fall brings it over the ship's top-left probe (550, 720).
    game.bonus.x = 540;
    game.bonus.y = 695;

    playSinglePlayerFrame(game);
    // No timer point has come this early, so the 10 is the catch alone. The text was written
    // before the catch and still says 0.
    EXPECT_EQ(game.score, 10);
    EXPECT_STREQ(game.scoreBuffer, "0");
    EXPECT_EQ(game.bonus.x, 1024);
    EXPECT_EQ(game.bonus.y, 768);

    playSinglePlayerFrame(game);
    EXPECT_EQ(game.score, 10);
    EXPECT_STREQ(game.scoreBuffer, "10");
    endSinglePlayerGame(game);
}

TEST_F(SinglePlayerGameTest, ALongGameHoldsOneScoreImageAndLeavesNothingBehind) {
    // Frames of 50 ms, so that the game sees the speed-ups and bonus spawns at 10 and 30 s.
    Script s = script({}, {startMs + 40000});
    s.flipCostMs = 49;
    std::vector<int> imagesAtFlips;
    // Replaces the fixture's picture-taking callback. The vector is declared before the platform
    // and so outlives it.
    s.onFlip = [&imagesAtFlips](SDL_Surface*) { imagesAtFlips.push_back(liveImageCount()); };
    ScriptedPlatform platform(std::move(s));

    // Runs a whole game by itself. The quit request at 40000 ms falls in frame 800, which gives
    // 801 game flips and one for the end picture.
    SinglePlayerGame();

    // Ship, asteroid, explosion and bonus sprites, the two labels and one score image.
    ASSERT_GT(imagesAtFlips.size(), 800u);
    for (std::size_t flip = 0; flip < imagesAtFlips.size(); ++flip) {
        ASSERT_EQ(imagesAtFlips[flip], imagesBefore + 7) << "flip " << flip;
    }
    EXPECT_EQ(liveImageCount(), imagesBefore);
    EXPECT_EQ(openFontCount(), fontsBefore);
    ASSERT_FALSE(platform.pauses().empty());
    EXPECT_EQ(platform.pauses().back(), 3000u);
}

// The first three flags stage the ending and the last two state what must be seen. Crash and
// explosion are separate because Escape in the crash frame shows neither explosion nor end
// picture.
struct EndCase {
    const char* name;
    bool crash;  // asteroid 1 lies over the ship in the first frame after the grace period
    bool escape; // Escape held in the first frame after the grace period
    bool quit;   // a quit request arrives for that frame
    bool endPicture;
    bool explosion;
};

class EndPictureTest : public SinglePlayerGameTest,
                       public ::testing::WithParamInterface<EndCase> {};

// The 65 x 51 ship is steered from (530, 700) to (400, 690) in the first 13 frames, and the game
// ends in the first frame after the grace period.
TEST_P(EndPictureTest, ShowsGameOverAndAnExplosionOnlyWhereOneHappened) {
    const EndCase c = GetParam();
    assets.writeSprite("Ship.bmp", 65, 51, shipColour.r, shipColour.g, shipColour.b);
    // A held arrow moves the ship 10 pixels a frame: 13 frames left take x from 530 to 400, one
    // frame up takes y from 700 to 690.
    std::vector<KeyHold> keys{{SDLK_LEFT, frameStart(0), frameStart(13)},
                              {SDLK_UP, frameStart(0), frameStart(1)}};
    if (c.escape) {
        keys.push_back(
            {SDLK_ESCAPE, frameStart(firstFrameAfterGrace), frameStart(firstFrameAfterGrace + 1)});
    }
    std::vector<std::int32_t> quits;
    if (c.quit) {
        quits.push_back(frameStart(firstFrameAfterGrace));
    }
    ScriptedPlatform platform(script(keys, quits));
    SinglePlayerGameState game;
    startSinglePlayerGame(game);
    int frames = 0;
    while (!game.finished) {
        // Stops the loop if the game fails to end in frame 301.
        ASSERT_LE(frames, firstFrameAfterGrace);
        // The count of frames played is also the number of the next frame.
        if (c.crash && frames == firstFrameAfterGrace) {
            holdAsteroidOverTheShip(game);
        }
        playSinglePlayerFrame(game);
        ++frames;
    }
    ASSERT_EQ(frames, firstFrameAfterGrace + 1);
    EXPECT_EQ(game.ship.x, 400);
    EXPECT_EQ(game.ship.y, 690);
    EXPECT_EQ(game.leftByEscape, c.escape);
    EXPECT_EQ(game.explosionPos.has_value(), c.crash);
    if (c.crash) {
        // The expected corner is the ship's position less half its size, rounded down: 400 - 32 =
        // 368 and 690 - 25 = 665. The odd sprite size makes the rounding matter.
        EXPECT_EQ(game.explosionPos->x, 368);
        EXPECT_EQ(game.explosionPos->y, 665);
    }
    const Uint16 explosion = colour(game, explosionColour);
    const Uint16 gameOverRed = colour(game, red);

    endSinglePlayerGame(game);

    EXPECT_EQ(platform.flips(), frames + (c.endPicture ? 1 : 0));
    EXPECT_EQ(platform.pauses().back(), 3000u);
    if (c.endPicture) {
        // pictureBefore is the last game frame and lastPicture the end picture, so the red text
        // must be new in the latter.
        EXPECT_EQ(pictureBefore.count(gameOverRed, 450, 350, 200, 40), 0);
        EXPECT_GT(lastPicture.count(gameOverRed, 450, 350, 200, 40), 50);
        EXPECT_EQ(lastPicture.count(gameOverRed, 0, 340, 450, 50), 0);
    } else {
        EXPECT_EQ(lastPicture.count(gameOverRed, 0, 100, 1024, 668), 0);
    }
    if (c.explosion) {
        EXPECT_EQ(lastPicture.at(368, 665), explosion);
        EXPECT_NE(lastPicture.at(367, 665), explosion);
        EXPECT_NE(lastPicture.at(368, 664), explosion);
        // The explosion would reach y 793, so its lowest 25 rows are cut off and 128 x 103 pixels
        // remain. The exact count also shows that nothing covers it.
        EXPECT_EQ(lastPicture.count(explosion), 128 * (768 - 665));
    } else {
        EXPECT_EQ(lastPicture.count(explosion), 0);
    }
    EXPECT_EQ(liveImageCount(), imagesBefore);
    EXPECT_EQ(openFontCount(), fontsBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EndPictureTest,
    ::testing::Values(EndCase{"Crash", true, false, false, true, true},
                      EndCase{"EscapeInTheCrashFrame", true, true, false, false, false},
                      EndCase{"QuitInTheCrashFrame", true, false, true, true, true},
                      EndCase{"QuitWithoutACrash", false, false, true, true, false},
                      EndCase{"EscapeWithoutACrash", false, true, false, false, false}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

} // namespace
