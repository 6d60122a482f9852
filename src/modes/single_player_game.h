#pragma once

#include "draw/sprite.h"
#include "draw/text.h"
#include "modes/game_pause.h"
#include "playfield/asteroid_field.h"
#include "playfield/bonus.h"
#include "playfield/game_clock.h"
#include "playfield/ship.h"

#include <SDL.h>

#include <cstdint>
#include <optional>

// Everything one single-player game holds, from its start to its end, built with the start values.
// The asteroid field points at the asteroid sprite in here, so the record stays where it was
// started.
struct SinglePlayerGameState {
    SinglePlayerGameState() = default;
    SinglePlayerGameState(const SinglePlayerGameState&) = delete;
    SinglePlayerGameState& operator=(const SinglePlayerGameState&) = delete;

    SDL_Surface* screen = nullptr;
    TTF_Font* hudFont = nullptr;      // the score and its label
    TTF_Font* gameOverFont = nullptr; // "GAME OVER"

    Ship ship{singlePlayerShipStart.x, singlePlayerShipStart.y, Sprite{}};
    Sprite asteroidSprite;
    Sprite explosionSprite;
    Sprite bonusSprite;
    AsteroidField asteroids{};
    Bonus bonus{};

    GameClock clock;
    IntervalTimer scoreTimer = singlePlayer::scoreTimer;
    IntervalTimer speedUpTimer = singlePlayer::speedUpTimer;
    IntervalTimer bonusTimer = singlePlayer::bonusTimer;
    bool graceActive = true;
    GamePause pause;

    std::int32_t score = 0;
    NumberBuffer scoreBuffer{};
    TextImage scoreLabel;
    TextImage scoreText;
    TextImage gameOverText;

    bool finished = false;
    bool leftByEscape = false;
    // Set by a crash only: a game that ends any other way has no place for the explosion.
    std::optional<SDL_Rect> explosionPos;
};

// Loads and opens everything the game needs and starts its clock; a missing image ends the
// process with its message.
void startSinglePlayerGame(SinglePlayerGameState& game);
// One frame of play; it runs to its end and is shown even when it ends the game.
void playSinglePlayerFrame(SinglePlayerGameState& game);
// The end picture (none after Escape), the end pause, then everything the game made goes.
void endSinglePlayerGame(SinglePlayerGameState& game);

// One whole single-player game, from key 1 in the menu to the return after its end pause.
void SinglePlayerGame();
