#pragma once

#include "playfield/asteroid_field.h"
#include "playfield/ship.h"

// Makes the asteroid the ship's own rectangle, so that the next hit test finds all four of its
// probes inside it.
inline void coverShip(Asteroid& asteroid, const Ship& ship) {
    asteroid =
        SDL_Rect{static_cast<Sint16>(ship.x), static_cast<Sint16>(ship.y),
                 static_cast<Uint16>(ship.sprite.width), static_cast<Uint16>(ship.sprite.height)};
}
