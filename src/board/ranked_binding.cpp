#include "board/ranked_binding.h"

#include "platform/platform.h"
#include "platform/wrapping_ms.h"

namespace {

struct Ranking {
    RankedSetup setup;
    Platform inner{};
    BindingLevel level;
    std::optional<std::int32_t> seed; // while a ranked game runs
    bool firstTaken = false;
    std::int32_t innerFirst = 0; // the wrapped clock's first reading in the game
};

Ranking ranking;

std::int32_t rankedReadClockMs() {
    const std::int32_t reading = ranking.inner.readClockMs();
    if (!ranking.seed) {
        return reading;
    }
    if (!ranking.firstTaken) {
        ranking.firstTaken = true;
        ranking.innerFirst = reading;
    }
    // Modulo 2^32, as every difference of two readings is taken.
    return wrappedMs(static_cast<std::int64_t>(*ranking.seed) +
                     msBetween(ranking.innerFirst, reading));
}

void rankedGameBegins(GameMode mode) {
    ranking.seed.reset();
    ranking.firstTaken = false;
    if (ranking.inner.gameBegins != nullptr) {
        ranking.inner.gameBegins(mode);
    }
    // Only a game of one player has a score of its own to rank.
    if (mode == GameMode::single && ranking.setup.askSeed != nullptr) {
        ranking.seed = ranking.setup.askSeed();
    }
}

void rankedGameEnds(const GameOutcome& outcome) {
    ranking.seed.reset();
    if (ranking.inner.gameEnds != nullptr) {
        ranking.inner.gameEnds(outcome);
    }
}

} // namespace

void startRanking(const RankedSetup& setup) {
    ranking = Ranking{};
    ranking.setup = setup;
    ranking.inner = installedPlatform();
    Platform wrapped = ranking.inner;
    wrapped.readClockMs = rankedReadClockMs;
    wrapped.gameBegins = rankedGameBegins;
    wrapped.gameEnds = rankedGameEnds;
    ranking.level = pushBinding(wrapped);
}

void stopRanking() {
    popBinding(ranking.level);
    ranking = Ranking{};
}

std::optional<std::int32_t> rankedSeed() {
    return ranking.seed;
}
