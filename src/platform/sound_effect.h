#pragma once

// The game's sound effects. Each plays at the moment its rule fires in a screen, through the
// platform layer, so that a test can see which plays in which frame.
enum class SoundEffect {
    menuChoice,    // key 1 or 2 in the menu
    bonusCatch,    // a ship catches the bonus
    explosion,     // the single-player crash
    gameOver,      // "GAME OVER" on the end picture
    asteroidHit,   // an asteroid starts to cost a ship of the match points
    shipsPushed,   // the match's ships touch and are pushed apart
    countdownTick, // one of the countdown's last steps
    winner,        // the match is decided
};

constexpr int soundEffectCount = 8;
