#pragma once

#include "draw/sprite.h"
#include "playfield/game_random.h"
#include "playfield/ship.h"

#include <SDL.h>

#include <cstdint>

// The bonus item's drawing rectangle. After a draw, w and h hold the covered area, so the
// catch always measures with the sprite's full size instead.
using Bonus = SDL_Rect;

struct BonusRules {
    std::int32_t fallLimit; // the bonus falls while its y is below this
    bool parkOnCatch;       // a catch takes it away until the next spawn
};

constexpr BonusRules singlePlayerBonusRules{768, true};
constexpr BonusRules twoPlayerBonusRules{900, false};

constexpr std::int32_t bonusFallStep = 5;
constexpr int bonusPoints = 10;

// A parked bonus with the sprite's size.
Bonus makeBonus(const Sprite& sprite);
// Out of sight at (1024, 768).
void parkBonus(Bonus& bonus);
// Back to the top at a random column, x drawn before y.
void spawnBonus(Bonus& bonus, RandomDraw draw);
void advanceBonus(Bonus& bonus, const BonusRules& rules);
bool bonusTouchedBy(const Bonus& bonus, const Sprite& sprite, const HitProbes& probes);
void drawBonus(Bonus& bonus, const Sprite& sprite, SDL_Surface* screen);
