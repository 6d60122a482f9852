#pragma once

#include <cstdint>

// Which game the menu started, and how it ended: what a recorder keeps with a game's readings.
enum class GameMode { single, match };

struct GameOutcome {
    GameMode mode = GameMode::single;
    std::int32_t score1 = 0; // the single player's score, or ship 1's
    std::int32_t score2 = 0; // ship 2's; 0 alone
    int winner = 0;          // 1 or 2 once a match is decided; 0 otherwise
};
