#pragma once

#include "draw/sprite.h"
#include "playfield/asteroid_field.h"
#include "policy/ship_keys.h"

#include <SDL.h>

#include <cstdint>

struct Ship {
    std::int32_t x;
    std::int32_t y;
    Sprite sprite;
};

struct ShipStart {
    std::int32_t x;
    std::int32_t y;
};

constexpr ShipStart singlePlayerShipStart{530, 700};
constexpr ShipStart twoPlayerShip1Start{430, 700};
constexpr ShipStart twoPlayerShip2Start{630, 700};

// 10 px per held key per frame, inside bounds taken from the ship's own sprite. A ship that
// stands beyond a bound is not pulled back; only the key leading further out is refused.
void moveShip(Ship& ship, const Uint8* keys, const ShipKeys& shipKeys);
// The sprite with its top-left corner at the ship's position.
void drawShip(const Ship& ship, SDL_Surface* screen);

struct Probe {
    std::int32_t px;
    std::int32_t py;
};

// The four points through which a ship touches asteroids and the bonus, tested in this order.
struct HitProbes {
    Probe topLeft;
    Probe topRight;
    Probe bottomLeft;
    Probe bottomRight;
};

// How far each probe sits inside its own corner of the sprite, across and down.
struct ProbeInset {
    std::int32_t across;
    std::int32_t down;
};

struct ProbeLayout {
    ProbeInset topLeft;
    ProbeInset topRight;
    ProbeInset bottomLeft;
    ProbeInset bottomRight;
};

constexpr ProbeLayout singlePlayerProbeLayout{{20, 20}, {20, 15}, {20, 25}, {20, 30}};
constexpr ProbeLayout twoPlayerProbeLayout{{20, 20}, {30, 20}, {20, 25}, {25, 30}};

HitProbes computeHitProbes(const Ship& ship, const ProbeLayout& layout);

// Strict on all four sides: a point on an edge is outside.
bool pointInRect(std::int32_t px, std::int32_t py, std::int32_t left, std::int32_t top,
                 std::int32_t width, std::int32_t height);
// The same for a rectangle held as an SDL_Rect.
bool pointInRect(const Probe& probe, const SDL_Rect& rect);

// Probes in order, asteroids 1 to 16 against their stored on-screen boxes.
bool shipHitByAsteroid(const HitProbes& probes, const AsteroidField& field);
