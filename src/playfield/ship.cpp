/*
 * Moves a ship, draws it and tests it against the asteroids. A hit is decided by four probe points
 * set in from the sprite's corners, not by the sprite's whole box. The probes are copies of
 * coordinates, so they have to be computed again once the ship has moved.
 */
#include "playfield/ship.h"

#include "draw/display.h"

#include <initializer_list>

namespace {

constexpr std::int32_t shipStep = 10;
constexpr std::int32_t topBound = 10;
constexpr std::int32_t bottomBound = 750;
constexpr std::int32_t leftBound = 10;
constexpr std::int32_t rightBound = 1010;

} // namespace

void moveShip(Ship& ship, const Uint8* keys, const ShipKeys& shipKeys) {
    const std::int32_t width = ship.sprite.width;
    const std::int32_t height = ship.sprite.height;
    if (keys[shipKeys.up] && ship.y > topBound) {
        ship.y -= shipStep;
    }
    if (keys[shipKeys.down] && ship.y < bottomBound - height) {
        ship.y += shipStep;
    }
    // The bound is checked before the step, so a ship can end up to 9 px beyond it: with a sprite
    // 64 wide the limit is 946, and a ship at 940 still moves to 950.
    if (keys[shipKeys.right] && ship.x < rightBound - width) {
        ship.x += shipStep;
    }
    if (keys[shipKeys.left] && ship.x > leftBound) {
        ship.x -= shipStep;
    }
}

void drawShip(const Ship& ship, SDL_Surface* screen) {
    drawImageAt(screen, ship.sprite.surface,
                SDL_Rect{static_cast<Sint16>(ship.x), static_cast<Sint16>(ship.y), 0, 0});
}

HitProbes computeHitProbes(const Ship& ship, const ProbeLayout& layout) {
    const std::int32_t left = ship.x;
    const std::int32_t top = ship.y;
    const std::int32_t right = ship.x + ship.sprite.width;
    const std::int32_t bottom = ship.y + ship.sprite.height;
    // Insets count inwards from each corner: at x 530 with a sprite 60 wide, an inset of 20 across
    // puts the right-hand probes at 570.
    return HitProbes{
        Probe{left + layout.topLeft.across, top + layout.topLeft.down},
        Probe{right - layout.topRight.across, top + layout.topRight.down},
        Probe{left + layout.bottomLeft.across, bottom - layout.bottomLeft.down},
        Probe{right - layout.bottomRight.across, bottom - layout.bottomRight.down},
    };
}

bool pointInRect(std::int32_t px, std::int32_t py, std::int32_t left, std::int32_t top,
                 std::int32_t width, std::int32_t height) {
    return left < px && px < left + width && top < py && py < top + height;
}

bool pointInRect(const Probe& probe, const SDL_Rect& rect) {
    // The position is read as signed, so a box hanging over the top or left edge keeps its
    // negative corner.
    const std::int32_t left = static_cast<Sint16>(rect.x);
    const std::int32_t top = static_cast<Sint16>(rect.y);
    const std::int32_t width = static_cast<Uint16>(rect.w);
    const std::int32_t height = static_cast<Uint16>(rect.h);
    return pointInRect(probe.px, probe.py, left, top, width, height);
}

bool shipHitByAsteroid(const HitProbes& probes, const AsteroidField& field) {
    for (const Probe& probe :
         {probes.topLeft, probes.topRight, probes.bottomLeft, probes.bottomRight}) {
        for (const Asteroid& asteroid : field.asteroids) {
            if (pointInRect(probe, asteroid)) {
                return true;
            }
        }
    }
    return false;
}
