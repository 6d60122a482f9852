/*
 * Tests the two-player match on the real game code with scripted time, input and assets.
 * pushShipsApart is checked alone on ships without images; the other tests play matches, stepped
 * frame by frame through Match except for one, and alter ships, bonus, asteroids or scores between
 * frames. The script fixes how long a frame lasts, so the expected values follow from counting
 * frames. A match started through Match has to be closed with endTwoPlayerGame, which also shows
 * the end picture and releases the images and the font.
 */
#include "modes/two_player_game.h"

#include "draw/images.h"
#include "support/asset_folder.h"
#include "support/screen_pixels.h"
#include "support/scripted_platform.h"
#include "support/ship_cover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// About twelve days in milliseconds, longer than the matches here, and still within 32 bits.
constexpr std::int32_t forever = 1 << 30;

int redInWinnerArea(SDL_Surface* screen) {
    return redPixels(screen, 440, 370, 250, 40);
}

Ship shipAt(std::int32_t x, std::int32_t y, int width, int height) {
    return Ship{x, y, Sprite{nullptr, width, height}};
}

struct PushCase {
    const char* name;
    Ship ship1;
    Ship ship2;
    std::int32_t x1, y1, x2, y2; // where the push leaves them
};

class PushShipsApart : public ::testing::TestWithParam<PushCase> {};

TEST_P(PushShipsApart, MovesEachShip50PxInTheFixedOrderOfTheTests) {
    PushCase c = GetParam();
    // The edges are taken before the push and stay as they were, while the push changes the ships'
    // own x and y. c is a copy, so its ships may be moved.
    const ShipEdges edges1 = shipEdges(c.ship1);
    const ShipEdges edges2 = shipEdges(c.ship2);
    pushShipsApart(c.ship1, c.ship2, edges1, edges2);
    EXPECT_EQ(c.ship1.x, c.x1);
    EXPECT_EQ(c.ship1.y, c.y1);
    EXPECT_EQ(c.ship2.x, c.x2);
    EXPECT_EQ(c.ship2.y, c.y2);
}

// In Ship1JustBelow, ship 1's top at 655 lies above ship 2's bottom at 660, so ship 1 goes down to
// 705 and ship 2 up to 550. With 660 against 660 the edges only meet and nothing moves.
INSTANTIATE_TEST_SUITE_P(
    Contacts, PushShipsApart,
    ::testing::Values(
        PushCase{"Ship1JustBelow", shipAt(520, 655, 60, 60), shipAt(500, 600, 60, 60), 520, 705,
                 500, 550},
        PushCase{"Ship1JustAbove", shipAt(520, 545, 60, 60), shipAt(500, 600, 60, 60), 520, 495,
                 500, 650},
        PushCase{"Ship1JustRight", shipAt(555, 620, 60, 60), shipAt(500, 600, 60, 60), 605, 620,
                 450, 600},
        PushCase{"Ship1JustLeft", shipAt(445, 620, 60, 60), shipAt(500, 600, 60, 60), 395, 620, 550,
                 600},
        // The sideways test meets its edge condition but sees the y values the first push left.
        PushCase{"CornerPushesOnlyVertically", shipAt(555, 655, 60, 60), shipAt(500, 600, 60, 60),
                 555, 705, 500, 550},
        PushCase{"NotClampedAboveTheScreen", shipAt(520, 65, 60, 60), shipAt(500, 10, 60, 60), 520,
                 115, 500, -40},
        // With ship 1's own 20 px the overlap would fail.
        PushCase{"OverlapAcrossUsesShip2sWidth", shipAt(555, 655, 20, 20), shipAt(500, 600, 60, 60),
                 555, 705, 500, 550},
        PushCase{"OverlapDownUsesShip2sHeight", shipAt(555, 645, 20, 20), shipAt(500, 600, 60, 60),
                 605, 645, 450, 600},
        PushCase{"EdgesMeetingExactlyDoNotTouch", shipAt(520, 660, 60, 60),
                 shipAt(500, 600, 60, 60), 520, 660, 500, 600},
        PushCase{"OverlapIsStrictToo", shipAt(440, 655, 60, 60), shipAt(500, 600, 60, 60), 440, 655,
                 500, 600},
        PushCase{"ApartNothingHappens", shipAt(430, 700, 64, 64), shipAt(630, 700, 64, 64), 430,
                 700, 630, 700}),
    [](const ::testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

// Virtual time of a scripted match: each clock reading costs firstFrameMs (0 or 1), and a frame
// lasts frameLengthMs in all, so frame n (from 0) reads frameMs = firstFrameMs + n * length.
Script matchScript(std::int32_t frameLengthMs, std::int32_t firstFrameMs = 0) {
    Script script;
    script.clockReadCostMs = firstFrameMs;
    // A frame reads the clock once and pauses 1 ms, and the flip takes the rest: for 100 and 1
    // that is 98 + 1 + 1.
    script.flipCostMs = frameLengthMs - 1 - firstFrameMs;
    return script;
}

// The moment at which the frame that reads frameMs takes its events and keys.
std::int32_t momentOf(const Script& script, std::int32_t frameMs) {
    // A frame reads the clock before it drains events, so the reading's cost has passed by then:
    // with a cost of 1, the frame at 51101 drains at 1000 + 1 + 51101 = 52102.
    return script.startMs + script.clockReadCostMs + frameMs;
}

// A match between start and end, played frame by frame so that a test can look and step in.
struct Match {
    explicit Match(Script script) : platform(std::move(script)) { startTwoPlayerGame(game); }

    // Asks platform directly, since a clock reading through the binding would cost time and shift
    // the frame.
    std::int32_t nextFrameMs() const { return platform.nowMs() - game.clock.startMs; }

    // Frames until the match is finished or the next frame would read untilMs.
    template <typename BeforeFrame> void playUntil(std::int32_t untilMs, BeforeFrame beforeFrame) {
        // The limit is exclusive: with 10 ms frames from 0, playUntil(1) plays one frame, the one
        // at 0. beforeFrame is told what the coming frame will read and may change the game first.
        while (!game.finished && nextFrameMs() < untilMs) {
            beforeFrame(nextFrameMs());
            playTwoPlayerFrame(game);
        }
    }
    void playUntil(std::int32_t untilMs) {
        playUntil(untilMs, [](std::int32_t) {});
    }

    // Declared first so that the script is installed before the game starts and outlives it:
    // members are built in this order and destroyed in reverse.
    ScriptedPlatform platform;
    TwoPlayerGameState game;
};

class TwoPlayerMatch : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random asteroids and bonus never hit or score: every change of score comes from
        // the test.
        assets.useQuietAsteroids();
        assets.useQuietBonus();
    }

    // Sprites have to be written or removed here before a match starts, which is when it loads
    // them.
    AssetFolder assets;
};

TEST_F(TwoPlayerMatch, TheFirstFrameShowsZeroZeroAnd25WithEveryTextInPlace) {
    Match match(matchScript(10));
    // Taken after the start, when sprites and labels already exist, so the 3 new images are the
    // two scores and the time.
    const int imagesBefore = liveImageCount();
    match.playUntil(1);
    const Hud& hud = match.game.hud;
    EXPECT_STREQ(hud.score1Buffer, "0");
    EXPECT_STREQ(hud.score2Buffer, "0");
    EXPECT_STREQ(hud.timeBuffer, "25");
    EXPECT_EQ(liveImageCount(), imagesBefore + 3);
    SDL_Surface* screen = match.game.screen;
    for (auto [x, y] : {std::pair{800, 50}, {960, 50}, {40, 50}, {200, 50}, {500, 50}, {550, 50}}) {
        EXPECT_GT(redPixels(screen, x, y, 10, 25), 0)
            << "nothing red at (" << x << ", " << y << ")";
    }
    EXPECT_EQ(redPixels(screen, 0, 0, 1024, 50), 0) << "red above the texts";
    EXPECT_EQ(redPixels(screen, 0, 50, 40, 30), 0) << "red left of the texts";
    EXPECT_EQ(redPixels(screen, 0, 80, 1024, 688), 0) << "red below the texts";
    endTwoPlayerGame(match.game);
}

TEST_F(TwoPlayerMatch, APushHappensAfterTheCatchWhichStillSeesTheShipsWhereTheyWere) {
    assets.writeSprite("Bonus.bmp", 8, 20);
    assets.writeSprite("Ship.bmp", 64, 64, 0, 200, 0);
    Match match(matchScript(10));
    TwoPlayerGameState& game = match.game;
    game.ship1.x = 520;
    game.ship1.y = 655;
    game.ship2.x = 500;
    game.ship2.y = 600;
    // After its fall the bonus covers ship 1's top-left probe (540, 675) as it is before the
    // push, and none of the probes it would have after it.
    game.bonus.x = 536;
    game.bonus.y = 660;
    // The bonus falls 5 px first and covers rows 665 to 684, so the probe at 675 is hit; after the
    // push that probe lies at 725.
    match.playUntil(1);
    EXPECT_TRUE(game.graceActive);
    EXPECT_EQ(game.ship1.x, 520);
    EXPECT_EQ(game.ship1.y, 705);
    EXPECT_EQ(game.ship2.x, 500);
    EXPECT_EQ(game.ship2.y, 550);
    EXPECT_EQ(game.score1, 10);
    EXPECT_EQ(game.score2, 0);
    SDL_Surface* screen = game.screen;
    EXPECT_EQ(pixelAt(screen, 530, 740), SDL_MapRGB(screen->format, 0, 200, 0))
        << "ship 1 drawn where the push left it";
    // Row 640 belonged to ship 2 while it stood at 600 to 663; pushed to 550, it ends at 613.
    EXPECT_EQ(pixelAt(screen, 530, 640), SDL_MapRGB(screen->format, 0, 0, 0))
        << "nothing drawn where the ships stood before the push";
    endTwoPlayerGame(game);
}

struct PenaltyCase {
    const char* name;
    std::int32_t ship1FromMs, ship1UntilMs; // frames whose frameMs lies here hit ship 1
    std::int32_t ship2FromMs, ship2UntilMs;
    std::int32_t score1, score2;
};

// TwoPlayerMatch is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class Penalties : public TwoPlayerMatch, public ::testing::WithParamInterface<PenaltyCase> {};

TEST_P(Penalties, CostOneOrFivePointsInEveryFrameOfAHitAfterTheGracePeriod) {
    const PenaltyCase c = GetParam();
    Script script = matchScript(10);
    script.keys = {{SDLK_ESCAPE, momentOf(script, 4100), forever}};
    Match match(script);
    TwoPlayerGameState& game = match.game;
    match.playUntil(forever, [&](std::int32_t frameMs) {
        // A cover works for one frame, so it is renewed before each frame of the range: 4000 to
        // 4030 means the frames at 4000, 4010 and 4020.
        if (c.ship1FromMs <= frameMs && frameMs < c.ship1UntilMs) {
            coverShip(game.asteroids.asteroids[0], game.ship1);
        }
        if (c.ship2FromMs <= frameMs && frameMs < c.ship2UntilMs) {
            coverShip(game.asteroids.asteroids[15], game.ship2);
        }
    });
    EXPECT_EQ(game.score1, c.score1);
    EXPECT_EQ(game.score2, c.score2);
    // The texts are made before a frame's hits are counted, so it takes the later frames up to
    // 4100 for them to show the final scores.
    EXPECT_EQ(game.hud.score1Buffer, std::to_string(c.score1));
    EXPECT_EQ(game.hud.score2Buffer, std::to_string(c.score2));
    endTwoPlayerGame(game);
}

// A hit costs ship 1 one point and ship 2 five. From3010On covers the frames at 2990, 3000 and
// 3010, of which the last alone counts: -1 and -5.
INSTANTIATE_TEST_SUITE_P(
    Hits, Penalties,
    ::testing::Values(PenaltyCase{"Ship1ForThreeFrames", 4000, 4030, 0, 0, -3, 0},
                      PenaltyCase{"Ship2ForThreeFrames", 0, 0, 4000, 4030, 0, -15},
                      PenaltyCase{"BothInOneFrame", 4000, 4010, 4000, 4010, -1, -5},
                      PenaltyCase{"NothingUpTo3000", 2900, 3010, 2900, 3010, 0, 0},
                      PenaltyCase{"From3010On", 2990, 3020, 2990, 3020, -1, -5}),
    [](const ::testing::TestParamInfo<PenaltyCase>& info) { return std::string(info.param.name); });

struct BonusCase {
    const char* name;
    int width, height; // of the bonus sprite
    Sint16 x, y;       // where the bonus starts its fall
    std::int32_t score1, score2;
};

class BonusPoints : public TwoPlayerMatch, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(BonusPoints, GiveTenToEachShipInContactInEveryFrame) {
    const BonusCase c = GetParam();
    assets.writeSprite("Bonus.bmp", c.width, c.height);
    Script script = matchScript(10);
    // Room enough for the fall: the first case's bonus is past its probe in the eighth frame, at
    // 70 ms. The whole match lies within the grace period, which does not hold back bonus points.
    script.keys = {{SDLK_ESCAPE, momentOf(script, 1000), forever}};
    Match match(script);
    match.game.bonus.x = c.x;
    match.game.bonus.y = c.y;
    match.playUntil(forever);
    EXPECT_EQ(match.game.score1, c.score1);
    EXPECT_EQ(match.game.score2, c.score2);
    endTwoPlayerGame(match.game);
}

// Ship 1 stands at (430, 700), ship 2 at (630, 700), both 64 x 64: their probes lie at x + 20,
// x + 34, x + 39 and y + 20, y + 34, y + 39.
INSTANTIATE_TEST_SUITE_P(
    Contacts, BonusPoints,
    ::testing::Values(
        // Only ship 1's top-right probe (464, 720), inside at y 701, 706, 711 and 716.
        BonusCase{"FourFramesPastOneProbe", 8, 20, 460, 681, 40, 0},
        // Across both ships' top probes at y 719 only; later rows miss the lower probes.
        BonusCase{"BothShipsInOneFrame", 300, 5, 440, 714, 10, 10}),
    [](const ::testing::TestParamInfo<BonusCase>& info) { return std::string(info.param.name); });

TEST_F(TwoPlayerMatch, TheCountdownRunsBelowZeroWhileTheScoresAreEqual) {
    // Frames read frameMs 1, 101, 201, ... so that one reads exactly 51001.
    Match match(matchScript(100, 1));
    TwoPlayerGameState& game = match.game;
    match.playUntil(51002);
    EXPECT_EQ(game.frameMs, 51001);
    EXPECT_EQ(game.timeLeft, 0);
    match.playUntil(51102);
    EXPECT_EQ(game.timeLeft, -1);
    // The text was made before this frame's countdown step, so it trails timeLeft by a frame.
    EXPECT_STREQ(game.hud.timeBuffer, "0");
    EXPECT_FALSE(game.finished);

    std::vector<std::string> shown;
    match.playUntil(56000, [&](std::int32_t) { shown.push_back(game.hud.timeBuffer); });
    EXPECT_FALSE(game.finished);
    EXPECT_EQ(game.timeLeft, -3);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "-1"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "-2"), shown.end());

    // A hit comes after the winner test, so the next frame decides.
    coverShip(game.asteroids.asteroids[0], game.ship2);
    // Plays the frame at 56001 alone: its winner test finds a tie, then the hit takes five points.
    // The frame at 56101 finds 0 against -5 and ends the match.
    match.playUntil(56002);
    EXPECT_FALSE(game.finished);
    EXPECT_EQ(game.score2, -5);
    match.playUntil(forever);
    EXPECT_EQ(game.frameMs, 56101);
    // The winner's line is checked by its pixels against a fresh rendering, made while the game's
    // font is still open.
    TextImage expected = renderText(game.font, "Spieler 1 gewinnt");
    EXPECT_TRUE(sameImage(game.hud.winnerText.surface, expected.surface));
    releaseText(expected);
    endTwoPlayerGame(game);
}

TEST_F(TwoPlayerMatch, TheDecidingFrameShowsItsStartAndItsWinnerStaysWhateverFollows) {
    Script script = matchScript(100, 1);
    // Declared before the match because onFlip refers to it for as long as the match runs, its end
    // picture included.
    std::vector<int> redAtWinner;
    script.onFlip = [&](SDL_Surface* screen) { redAtWinner.push_back(redInWinnerArea(screen)); };
    Match match(script);
    TwoPlayerGameState& game = match.game;
    match.playUntil(51101);
    ASSERT_FALSE(game.finished);
    // Player 2 leads into the frame in which the countdown falls below 0; that frame's hit then
    // puts player 1 ahead.
    game.score1 = 3;
    game.score2 = 5;
    coverShip(game.asteroids.asteroids[0], game.ship2);
    // Plays one more frame: it takes 3 against 5 as player 2's win, then the hit lowers 5 to 0,
    // which no longer changes the winner.
    match.playUntil(forever);
    EXPECT_EQ(game.frameMs, 51101);
    EXPECT_EQ(game.timeLeft, -1);
    EXPECT_EQ(game.score1, 3);
    EXPECT_EQ(game.score2, 0);
    EXPECT_STREQ(game.hud.score1Buffer, "3");
    EXPECT_STREQ(game.hud.score2Buffer, "5");
    EXPECT_STREQ(game.hud.timeBuffer, "0");
    TextImage expected = renderText(game.font, "Spieler 2 gewinnt");
    EXPECT_TRUE(sameImage(game.hud.winnerText.surface, expected.surface));
    releaseText(expected);

    // Taken before the end, whose picture adds one flip: index frames - 1 is the last played
    // frame, back() the end picture.
    const int frames = match.platform.flips();
    endTwoPlayerGame(game);
    ASSERT_EQ(match.platform.flips(), frames + 1);
    EXPECT_EQ(redAtWinner[frames - 1], 0) << "the last frame itself shows no winner";
    EXPECT_GT(redAtWinner.back(), 0) << "the end picture shows the winner's line";
    EXPECT_EQ(match.platform.pauses().back(), 3000u);
}

struct EarlyEnd {
    const char* name;
    bool escape; // otherwise a quit request
};

class EndedEarly : public TwoPlayerMatch, public ::testing::WithParamInterface<EarlyEnd> {
  protected:
    // Both causes reach the game in the drain of the frame that reads frameMs. Escape is held from
    // then on, while a quit request is delivered once.
    Script scriptEndingAt(Script script, std::int32_t frameMs) {
        if (GetParam().escape) {
            script.keys = {{SDLK_ESCAPE, momentOf(script, frameMs), forever}};
        } else {
            script.quitRequests = {momentOf(script, frameMs)};
        }
        return script;
    }
};

TEST_P(EndedEarly, WithoutAWinnerTheEndPictureIsTheLastFrameAsDrawn) {
    std::vector<std::vector<Uint16>> pictures;
    Script script = scriptEndingAt(matchScript(10), 40);
    // The screen is drawn over by later frames, so its pixels are copied at each flip.
    script.onFlip = [&](SDL_Surface* screen) { pictures.push_back(copyOf(screen).pixels); };
    Match match(script);
    match.playUntil(forever);
    EXPECT_EQ(match.game.frameMs, 40);
    endTwoPlayerGame(match.game);
    // The ending frame is completed: frames at 0, 10, 20, 30 and 40, then the end picture.
    ASSERT_EQ(pictures.size(), 6u) << "five frames and the end picture";
    EXPECT_TRUE(pictures[5] == pictures[4]);
    EXPECT_EQ(match.game.hud.winnerText.surface, nullptr);
    EXPECT_EQ(match.platform.pauses(), (std::vector<std::uint32_t>{1, 1, 1, 1, 1, 3000}));
}

TEST_P(EndedEarly, InTheDecidingFrameTheWinnersLineIsStillShown) {
    std::vector<int> redAtWinner;
    Script script = scriptEndingAt(matchScript(100, 1), 51101);
    script.onFlip = [&](SDL_Surface* screen) { redAtWinner.push_back(redInWinnerArea(screen)); };
    Match match(script);
    match.playUntil(forever, [&](std::int32_t frameMs) {
        // Puts ship 2 at -5 after the grace period, so there is a leader when the countdown falls
        // below zero at 51101, in the same frame as the early end.
        if (frameMs == 4001) {
            coverShip(match.game.asteroids.asteroids[0], match.game.ship2);
        }
    });
    EXPECT_EQ(match.game.frameMs, 51101);
    EXPECT_NE(match.game.hud.winnerText.surface, nullptr);
    endTwoPlayerGame(match.game);
    EXPECT_GT(redAtWinner.back(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, EndedEarly, ::testing::Values(EarlyEnd{"Escape", true}, EarlyEnd{"QuitRequest", false}),
    [](const ::testing::TestParamInfo<EarlyEnd>& info) { return std::string(info.param.name); });

TEST_F(TwoPlayerMatch, WholeMatchesLeaveNoImageAndNoOpenFontBehind) {
    const int imagesBefore = liveImageCount();
    const int fontsBefore = openFontCount();
    for (int round = 0; round < 2; ++round) {
        std::vector<int> imagesAtFlips;
        Script script = matchScript(100);
        script.onFlip = [&](SDL_Surface*) {
            imagesAtFlips.push_back(liveImageCount() - imagesBefore);
        };
        Match match(script);
        match.playUntil(forever, [&](std::int32_t frameMs) {
            if (frameMs == 4000) {
                coverShip(match.game.asteroids.asteroids[0], match.game.ship2);
            }
        });
        ASSERT_NE(match.game.hud.winnerText.surface, nullptr);
        endTwoPlayerGame(match.game);
        EXPECT_EQ(liveImageCount(), imagesBefore);
        EXPECT_EQ(openFontCount(), fontsBefore);
        // Four sprites, three labels and one image per number, from the deciding frame on also
        // the winner's line.
        const std::vector<int> untilDecided(imagesAtFlips.begin(), imagesAtFlips.end() - 2);
        EXPECT_EQ(untilDecided, std::vector<int>(untilDecided.size(), 10));
        // The last two flips are the deciding frame and the end picture: 10 images plus the
        // winner's line.
        EXPECT_EQ(imagesAtFlips[imagesAtFlips.size() - 2], 11);
        EXPECT_EQ(imagesAtFlips.back(), 11);
    }
}

TEST_F(TwoPlayerMatch, RunsWithoutTheExplosionSprite) {
    assets.remove("Explosion.bmp");
    Script script = matchScript(10);
    script.keys = {{SDLK_ESCAPE, momentOf(script, 100), forever}};
    ScriptedPlatform platform(script);
    TwoPlayerGame();
    // Eleven frames, from 0 to 100 in steps of 10, and the end picture.
    EXPECT_EQ(platform.flips(), 12);
}

} // namespace
