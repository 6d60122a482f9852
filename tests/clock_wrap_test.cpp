// The millisecond counter is signed 32-bit and wraps after about 24.8 days of a process's
// life. A game, or the credits' wait, that runs across the wrap must count its time as one
// that does not (the sanitizer build stops at any overflow on the way).

#include "modes/single_player_game.h"
#include "modes/two_player_game.h"
#include "platform/wrapping_ms.h"
#include "playfield/game_clock.h"
#include "support/asset_folder.h"
#include "support/scripted_platform.h"
#include "support/whole_program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <vector>

namespace {

constexpr std::int32_t newest = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t oldest = std::numeric_limits<std::int32_t>::min();

TEST(WrappingMs, ElapsedTimeIsTheDistanceModuloTheCountersRange) {
    const struct {
        std::int32_t startMs;
        std::int32_t readingMs;
        std::int32_t elapsedMs;
    } cases[] = {
        {1000, 4000, 3000},           {newest, oldest, 1},
        {newest - 5, oldest + 4, 10}, {-10, 5, 15},
        {oldest, newest, -1},         {0, newest, newest},
        {newest - 999, newest, 999},  {oldest + 3, newest, -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startMs << " to " << c.readingMs);
        GameClock clock;
        clock.start(c.startMs);
        EXPECT_EQ(clock.elapsedMs(c.readingMs), c.elapsedMs);
    }
}

TEST(WrappingMs, APauseLeavesItsLengthOutOfTheGamesTimeAcrossTheWrap) {
    const struct {
        std::int32_t startMs;
        std::int32_t stopMs;
        std::int32_t resumeMs;
    } cases[] = {
        {1000, 2500, 12500},                           // no wrap
        {newest - 2000, newest - 500, oldest + 9499},  // the wrap inside the pause
        {newest - 100, oldest + 1399, oldest + 11399}, // the wrap before it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.startMs << ", paused " << c.stopMs << " to " << c.resumeMs);
        GameClock clock;
        clock.start(c.startMs);
        clock.stop(c.stopMs);
        clock.resume(c.resumeMs);
        EXPECT_EQ(clock.elapsedMs(c.resumeMs), 1500);
        EXPECT_EQ(clock.elapsedMs(wrappedMs(std::int64_t{c.resumeMs} + 30)), 1530);
    }
}

TEST(WrappingMs, A64BitCountKeepsItsLow32Bits) {
    const struct {
        std::int64_t count;
        std::int32_t shown;
    } cases[] = {
        {0, 0},
        {std::int64_t{newest}, newest},
        {std::int64_t{newest} + 1, oldest},
        {std::int64_t{1} << 32, 0},
        {(std::int64_t{1} << 32) + 7, 7},
        {-1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wrappedMs(c.count), c.shown) << c.count;
    }
}

// What a game's schedule looks like frame by frame: the timers' firings and the grace period,
// all driven by frameMs alone. The random draws differ with the seed, so where the asteroids
// and the bonus fall is not compared.
struct Moment {
    std::int32_t firings[3];
    bool graceActive;
    std::int32_t timeLeft;
    bool operator==(const Moment& other) const {
        return firings[0] == other.firings[0] && firings[1] == other.firings[1] &&
               firings[2] == other.firings[2] && graceActive == other.graceActive &&
               timeLeft == other.timeLeft;
    }
};

void PrintTo(const Moment& m, std::ostream* out) {
    *out << "firings " << m.firings[0] << "/" << m.firings[1] << "/" << m.firings[2]
         << (m.graceActive ? " in grace" : "") << " timeLeft " << m.timeLeft;
}

Script slowFrames(std::int32_t startMs) {
    Script script;
    script.startMs = startMs;
    script.flipCostMs = 99; // with the 1 ms pause, ten frames a second
    return script;
}

class ClockWrapTest : public ::testing::Test {
  protected:
    ClockWrapTest() {
        // Nothing ends a game early.
        assets.useQuietAsteroids();
    }
    AssetFolder assets;
};

constexpr int singlePlayerFrames = 250; // 25 s: grace, speed-ups, bonus placements
constexpr int matchFrames = 480;        // 48 s: the countdown before it can decide the match

std::vector<Moment> singlePlayerSchedule(std::int32_t startMs) {
    ScriptedPlatform platform(slowFrames(startMs));
    SinglePlayerGameState game;
    startSinglePlayerGame(game);
    std::vector<Moment> moments;
    for (int frame = 0; frame < singlePlayerFrames && !game.finished; ++frame) {
        playSinglePlayerFrame(game);
        moments.push_back(
            {{game.scoreTimer.firings, game.speedUpTimer.firings, game.bonusTimer.firings},
             game.graceActive,
             0});
    }
    endSinglePlayerGame(game);
    return moments;
}

std::vector<Moment> matchSchedule(std::int32_t startMs) {
    ScriptedPlatform platform(slowFrames(startMs));
    TwoPlayerGameState game;
    startTwoPlayerGame(game);
    std::vector<Moment> moments;
    for (int frame = 0; frame < matchFrames && !game.finished; ++frame) {
        playTwoPlayerFrame(game);
        moments.push_back(
            {{game.countdownTimer.firings, game.speedUpTimer.firings, game.bonusTimer.firings},
             game.graceActive,
             game.timeLeft});
    }
    endTwoPlayerGame(game);
    return moments;
}

// The wrap comes 2 s into the game, inside the grace period, and again with the game's start
// on the last millisecond before it.
TEST_F(ClockWrapTest, ASinglePlayerGameAcrossTheWrapKeepsTheScheduleOfAnyOther) {
    const std::vector<Moment> usual = singlePlayerSchedule(1000);
    ASSERT_EQ(usual.size(), static_cast<std::size_t>(singlePlayerFrames));
    EXPECT_FALSE(usual.back().graceActive);
    EXPECT_GT(usual.back().firings[1], 0);
    for (const std::int32_t startMs : {newest - 2000, newest}) {
        EXPECT_EQ(singlePlayerSchedule(startMs), usual) << "started at " << startMs;
    }
}

TEST_F(ClockWrapTest, AMatchAcrossTheWrapCountsDownAsAnyOther) {
    const std::vector<Moment> usual = matchSchedule(1000);
    ASSERT_EQ(usual.size(), static_cast<std::size_t>(matchFrames));
    EXPECT_EQ(usual.back().timeLeft, 1);
    EXPECT_EQ(matchSchedule(newest - 30000), usual);
}

// The credits' busy wait from 100 ms before the wrap: it still lasts 300 ms, then the menu
// runs and key 3 ends it.
TEST_F(ClockWrapTest, TheCreditsWaitAcrossTheWrapLasts300Ms) {
    const std::int32_t startMs = newest - 100;
    std::vector<std::int32_t> flipsAfterMs;
    ScriptedPlatform* running = nullptr;
    Script script;
    script.startMs = startMs;
    script.clockReadCostMs = 1;
    script.keys = {{SDLK_3, oldest, newest}};
    script.onFlip = [&](SDL_Surface*) {
        flipsAfterMs.push_back(msBetween(startMs, running->nowMs()));
    };
    ScriptedPlatform platform(script);
    running = &platform;
    std::ostringstream credits;
    runWholeProgram(credits);

    ASSERT_EQ(flipsAfterMs.size(), 1u);
    EXPECT_GE(flipsAfterMs[0], 300);
    EXPECT_LE(flipsAfterMs[0], 310);
}

} // namespace
