#pragma once

#include <cstdint>

// The game's own pseudo-random generator: values 0 to 32767, one sequence per thread,
// seeded at the start of every game and shared by the asteroid field and the bonus.
constexpr int gameRandomMax = 32767;

void seedGameRandom(std::uint32_t seed);
int gameRandom();

// Where the play field takes its numbers from: gameRandom, or a test's script.
using RandomDraw = int (*)();
