// The ranked binding hands a single-player game the board's seed as its first clock reading and
// changes nothing else: the game it gives is the one an unranked game gives on a clock that
// starts at the seed, and the keeper above it keeps that game's readings.

#include "board/ranked_binding.h"
#include "modes/single_player_game.h"
#include "modes/two_player_game.h"
#include "platform/platform.h"
#include "platform/wrapping_ms.h"
#include "replay/recorder.h"
#include "support/asset_folder.h"
#include "support/scripted_platform.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string_view>

namespace {

Replay kept;
std::optional<std::int32_t> seedWhileKept;

void keep(const Replay& replay) {
    kept = replay;
    seedWhileKept = rankedSeed();
}

std::optional<std::int32_t> issuedSeed;
int seedsAsked = 0;

std::optional<std::int32_t> askSeed() {
    ++seedsAsked;
    return issuedSeed;
}

struct Game {
    Replay replay;
    std::vector<std::size_t> frames;
};

// A player who steers about and pauses once; the game ends on a crash or the quit request.
// Every moment counts from the clock's first reading, startMs.
Game play(GameMode mode, std::int32_t startMs, bool ranked) {
    Game game;
    Script script;
    script.startMs = startMs;
    script.flipCostMs = 15;
    script.clockReadCostMs = 1;
    const auto at = [startMs](std::int32_t ms) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(startMs) + ms);
    };
    script.keys = {{SDLK_LEFT, at(700), at(2700)},
                   {SDLK_RIGHT, at(3700), at(6700)},
                   {SDLK_p, at(4000), at(4100)},
                   {SDLK_p, at(4500), at(4600)}};
    script.quitRequests = {at(20000)};
    script.onFlip = [&game](SDL_Surface* screen) {
        const auto* pixels = static_cast<const char*>(screen->pixels);
        game.frames.push_back(std::hash<std::string_view>{}(
            std::string_view(pixels, static_cast<std::size_t>(screen->pitch) * screen->h)));
    };
    ScriptedPlatform platform(script);
    if (ranked) {
        startRanking(RankedSetup{askSeed});
    }
    // The keeper above the ranked binding, as the entries stack them.
    startRecording(RecordingSetup{"test", "desktop", "data", keep});
    if (mode == GameMode::single) {
        SinglePlayerGame();
    } else {
        TwoPlayerGame();
    }
    stopRecording();
    if (ranked) {
        stopRanking();
    }
    game.replay = kept;
    return game;
}

void expectSameGame(const Game& a, const Game& b) {
    EXPECT_EQ(a.replay.readings.clock, b.replay.readings.clock);
    EXPECT_EQ(a.replay.readings.quits, b.replay.readings.quits);
    EXPECT_EQ(a.replay.readings.focusLosses, b.replay.readings.focusLosses);
    EXPECT_EQ(a.replay.readings.keys.counts, b.replay.readings.keys.counts);
    EXPECT_EQ(a.replay.readings.keys.keys, b.replay.readings.keys.keys);
    EXPECT_EQ(a.replay.lengthMs, b.replay.lengthMs);
    EXPECT_EQ(a.replay.outcome.score1, b.replay.outcome.score1);
    EXPECT_EQ(a.frames, b.frames);
}

class RankedBinding : public ::testing::Test {
  protected:
    void SetUp() override {
        assets.useShippedSprites();
        seedsAsked = 0;
    }
    AssetFolder assets;
};

TEST_F(RankedBinding, theSeedIsTheFirstReadingAndTheGameIsTheOneThatClockWouldGive) {
    for (const std::int32_t seed : {123456789, -5, 0}) {
        issuedSeed = seed;
        const Game ranked = play(GameMode::single, 1000, true);
        EXPECT_EQ(seedsAsked, 1);
        ASSERT_FALSE(ranked.replay.readings.clock.empty());
        EXPECT_EQ(ranked.replay.readings.clock.front(), seed);
        EXPECT_GT(ranked.replay.lengthMs, 3000) << "it lasts beyond the grace period";
        // The keeper sees the ranked game as ranked; once it has ended it is not.
        EXPECT_EQ(seedWhileKept, seed);
        EXPECT_EQ(rankedSeed(), std::nullopt);
        expectSameGame(ranked, play(GameMode::single, seed, false));
        seedsAsked = 0;
    }
}

// A seed just below the largest reading: the readings wrap during the game, as a clock does
// after 24.8 days, and keep their distances.
TEST_F(RankedBinding, readingsAfterASeedNearTheWrapKeepTheirDistances) {
    issuedSeed = std::numeric_limits<std::int32_t>::max() - 900;
    const Game ranked = play(GameMode::single, 1000, true);
    const std::vector<std::int32_t>& clock = ranked.replay.readings.clock;
    ASSERT_GT(ranked.replay.lengthMs, 3000);
    EXPECT_EQ(clock.front(), *issuedSeed);
    EXPECT_LT(clock.back(), 0) << "the readings wrapped";
    for (std::size_t i = 1; i < clock.size(); ++i) {
        ASSERT_GE(msBetween(clock[i - 1], clock[i]), 0) << i;
        ASSERT_LE(msBetween(clock[i - 1], clock[i]), 1000) << i; // the pause
    }
    EXPECT_EQ(ranked.replay.lengthMs, msBetween(clock.front(), clock.back()));
}

TEST_F(RankedBinding, aGameWithoutASeedOrAMatchPassesThroughUntouched) {
    issuedSeed.reset();
    const Game unanswered = play(GameMode::single, 1000, true);
    EXPECT_EQ(seedsAsked, 1);
    EXPECT_EQ(seedWhileKept, std::nullopt);
    expectSameGame(unanswered, play(GameMode::single, 1000, false));

    // A match has no score of one player to rank: the board is not even asked.
    issuedSeed = 42;
    const Game match = play(GameMode::match, 1000, true);
    EXPECT_EQ(seedsAsked, 1);
    EXPECT_EQ(seedWhileKept, std::nullopt);
    EXPECT_EQ(match.replay.readings.clock.front(), 1000);
    expectSameGame(match, play(GameMode::match, 1000, false));
}

} // namespace
