#pragma once

#include "draw/sprite.h"
#include "playfield/game_random.h"

#include <SDL.h>

#include <array>
#include <cstdint>

// One asteroid: its top-left corner, and as w and h the part of it that its last drawing put
// on the screen, which is what the hit tests see.
using Asteroid = SDL_Rect;

constexpr int asteroidCount = 16;
constexpr std::int32_t startFallSpeed = 2;

// The sixteen asteroids in their one order (asteroids[0] is asteroid 1), used for placing,
// falling, drawing and the hit tests alike.
struct AsteroidField {
    std::array<Asteroid, asteroidCount> asteroids;
    std::int32_t fallSpeed;
    const Sprite* sprite;
};

// Every asteroid takes the sprite's size; the field falls at startFallSpeed.
AsteroidField makeAsteroidField(const Sprite& sprite);
// All sixteen x draws, then all sixteen y draws.
void place(AsteroidField& field, RandomDraw draw);
// One frame: an asteroid past the last row respawns near the top (x drawn first) and does not
// fall in that frame; every other one falls by fallSpeed.
void advance(AsteroidField& field, RandomDraw draw);
void speedUp(AsteroidField& field);
void draw(AsteroidField& field, SDL_Surface* screen);
