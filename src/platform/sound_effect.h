#pragma once

#include <cstddef>
#include <iterator>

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
    count,         // not an effect: how many there are; a new effect goes above it
};

struct SoundEffectFile {
    SoundEffect effect;
    const char* path;
};

// Every effect's file, in the effects' order, so that an effect is also its place here.
constexpr SoundEffectFile soundEffectFiles[] = {
    {SoundEffect::menuChoice, "data/sounds/menu_choice.wav"},
    {SoundEffect::bonusCatch, "data/sounds/bonus_catch.wav"},
    {SoundEffect::explosion, "data/sounds/explosion.wav"},
    {SoundEffect::gameOver, "data/sounds/game_over.wav"},
    {SoundEffect::asteroidHit, "data/sounds/asteroid_hit.wav"},
    {SoundEffect::shipsPushed, "data/sounds/ships_pushed.wav"},
    {SoundEffect::countdownTick, "data/sounds/countdown_tick.wav"},
    {SoundEffect::winner, "data/sounds/winner.wav"},
};

constexpr int soundEffectCount = static_cast<int>(std::size(soundEffectFiles));

constexpr bool soundEffectFilesInOrder() {
    for (int i = 0; i < soundEffectCount; ++i) {
        if (static_cast<int>(soundEffectFiles[i].effect) != i) {
            return false;
        }
    }
    return true;
}

static_assert(soundEffectCount == static_cast<int>(SoundEffect::count),
              "every sound effect needs its file in soundEffectFiles");
static_assert(soundEffectFilesInOrder(), "soundEffectFiles lists the effects in their order");
