#include "playfield/game_random.h"

namespace {

// A full-period 32-bit linear congruential generator: every seed, 0 included, runs through all
// 2^32 states. Its low bits are weak, so only the top 15 bits leave it.
// One sequence per thread, as the installed binding (src/platform/platform.cpp).
thread_local std::uint32_t state = 1;

constexpr std::uint32_t multiplier = 1664525u;
constexpr std::uint32_t increment = 1013904223u;
constexpr int outputShift = 17;

} // namespace

void seedGameRandom(std::uint32_t seed) {
    state = seed;
}

int gameRandom() {
    state = state * multiplier + increment;
    return static_cast<int>(state >> outputShift);
}
