#pragma once

#include <cstdint>
#include <optional>

// A binding around the active one that makes single-player games ranked: as each one begins it
// asks the board for a seed and hands the game that seed as its first clock reading, the one
// the random seed comes from. Later readings keep their distance from the first, so every
// timer runs as before; the rules do not change. Every other member passes through.
// A binding above this one (the keeper) therefore keeps the ranked game's readings, seed and
// all, and the board can tell the game it issued.
struct RankedSetup {
    // Asked as a single-player game begins, before its first reading: the board's seed, or
    // nothing, and the game is played unranked. It may take the board's time (about a second).
    std::optional<std::int32_t> (*askSeed)() = nullptr;
};

// Pushed over the installed binding.
void startRanking(const RankedSetup& setup);
// Pops it again.
void stopRanking();

// The seed of the single-player game running now when it is ranked; nothing otherwise, and
// nothing once it has ended.
std::optional<std::int32_t> rankedSeed();
