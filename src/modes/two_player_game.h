#pragma once

#include "draw/sprite.h"
#include "draw/text.h"
#include "modes/game_pause.h"
#include "playfield/asteroid_field.h"
#include "playfield/bonus.h"
#include "playfield/game_clock.h"
#include "playfield/ship.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>

// One whole two-player match, from key 2 in the menu to the return after its end pause.
void TwoPlayerGame();

// A ship's outline for the contact test between the two ships, from its position and its own
// sprite's size.
struct ShipEdges {
    std::int32_t top;
    std::int32_t bottom;
    std::int32_t left;
    std::int32_t right;
};

ShipEdges shipEdges(const Ship& ship);

// Pushes touching ships 50 px apart each, tested below, above, right and left in that order.
// The edges stay as given, while each test sees the positions the earlier ones left, so
// a push below or above can keep the sideways push from firing. No bound stops a push.
// True if any test pushed.
bool pushShipsApart(Ship& ship1, Ship& ship2, const ShipEdges& edges1, const ShipEdges& edges2);

// The match's texts. Every number is rendered anew each frame into its own buffer, and the
// new image replaces the last one, so there is one image per number at a time.
struct Hud {
    TextImage score1Label;
    TextImage score1Text;
    TextImage score2Label;
    TextImage score2Text;
    TextImage timeLabel;
    TextImage timeText;
    TextImage winnerText; // stays empty until a winner is decided
    NumberBuffer score1Buffer;
    NumberBuffer score2Buffer;
    NumberBuffer timeBuffer;
};

constexpr std::int32_t countdownStart = 25;
// The last steps of the countdown, down to the one that makes it run out (below 0), tick.
constexpr std::int32_t tickingCountdownSteps = 5;
bool countdownStepTicks(std::int32_t timeLeftAfterStep);

// Everything one match owns, built with the match's start values. It must stay where it was
// started: the asteroid field points at the asteroid sprite held here.
struct TwoPlayerGameState {
    TwoPlayerGameState() = default;
    TwoPlayerGameState(const TwoPlayerGameState&) = delete;
    TwoPlayerGameState& operator=(const TwoPlayerGameState&) = delete;

    SDL_Surface* screen = nullptr;
    TTF_Font* font = nullptr;
    Ship ship1{twoPlayerShip1Start.x, twoPlayerShip1Start.y, Sprite{}};
    Ship ship2{twoPlayerShip2Start.x, twoPlayerShip2Start.y, Sprite{}};
    Sprite asteroidSprite;
    Sprite bonusSprite;
    AsteroidField asteroids{};
    Bonus bonus{};
    GameClock clock;
    IntervalTimer countdownTimer = twoPlayer::countdownTimer;
    IntervalTimer speedUpTimer = twoPlayer::speedUpTimer;
    IntervalTimer bonusTimer = twoPlayer::bonusTimer;
    std::int32_t frameMs = 0;
    bool graceActive = true;
    GamePause pause;
    std::int32_t score1 = 0;
    std::int32_t score2 = 0;
    std::int32_t timeLeft = countdownStart;
    bool finished = false;
    // Whether a hit cost each ship points, and whether it touched the bonus, in the frame
    // before: an effect marks where such a contact begins, not every frame of it.
    bool ship1WasHit = false;
    bool ship2WasHit = false;
    bool ship1TouchedBonus = false;
    bool ship2TouchedBonus = false;
    HitProbes probes1{};
    HitProbes probes2{};
    ShipEdges edges1{};
    ShipEdges edges2{};
    Hud hud{};
};

// TwoPlayerGame is these three: set up, frames until finished, end picture and release.
void startTwoPlayerGame(TwoPlayerGameState& game);
void playTwoPlayerFrame(TwoPlayerGameState& game);
void endTwoPlayerGame(TwoPlayerGameState& game);
// 1 or 2 for the ship that won; 0 while undecided, and for a match left before the end.
int matchWinner(const TwoPlayerGameState& game);
