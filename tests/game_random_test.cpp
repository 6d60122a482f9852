/*
 * Checks the range, repeatability and seed dependence of the game's random numbers. Each test gets
 * its numbers through drawsAfterSeed, which reseeds the one generator that all callers share, so
 * no test depends on what ran before it.
 */
#include "playfield/game_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<int> drawsAfterSeed(std::uint32_t seed, int count) {
    seedGameRandom(seed);
    std::vector<int> values(count);
    std::generate(values.begin(), values.end(), gameRandom);
    return values;
}

class GameRandomSeeds : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(GameRandomSeeds, StaysWithin0To32767AndReachesBothEnds) {
    // With 32768 possible values, two million draws give about 61 of each if spread evenly, enough
    // to expect both ends to turn up.
    const std::vector<int> values = drawsAfterSeed(GetParam(), 2000000);
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    EXPECT_EQ(*lowest, 0);
    EXPECT_EQ(*highest, gameRandomMax);
    EXPECT_EQ(gameRandomMax, 32767);
}

INSTANTIATE_TEST_SUITE_P(IncludingZero, GameRandomSeeds,
                         ::testing::Values(0u, 1u, 4242u, 0xFFFFFFFFu));

TEST(GameRandom, TheSameSeedRepeatsTheSequence) {
    const std::vector<int> first = drawsAfterSeed(987654, 1000);
    // Moves the generator on by one draw, so the second run matches only if seeding discards the
    // old position.
    gameRandom();
    EXPECT_EQ(drawsAfterSeed(987654, 1000), first);
}

TEST(GameRandom, DifferentSeedsGiveDifferentSequences) {
    const std::uint32_t seeds[] = {0, 1, 2, 1000, 1001, 0x80000000u};
    std::vector<std::vector<int>> sequences;
    for (std::uint32_t seed : seeds) {
        sequences.push_back(drawsAfterSeed(seed, 16));
    }
    for (std::size_t a = 0; a < sequences.size(); ++a) {
        // Starting at a + 1 compares each pair once and no sequence with itself.
        for (std::size_t b = a + 1; b < sequences.size(); ++b) {
            EXPECT_NE(sequences[a], sequences[b]) << "seeds " << seeds[a] << " and " << seeds[b];
        }
    }
}

} // namespace
