/*
 * Places, drops and draws the asteroids. makeAsteroidField leaves them all at (0, 0), so place
 * must run before the first advance. The field keeps a pointer to the sprite, which must outlive
 * it. Random numbers are drawn in a fixed order, so the same sequence gives the same field.
 */
#include "playfield/asteroid_field.h"

#include "draw/display.h"

namespace {

constexpr int columnChoices = 950;
constexpr int placeRowChoices = 750;
constexpr int respawnRowChoices = 30;

// For draws of 0 or more the result is 1 to choices: with 950, a draw of 949 gives 950 and 950
// gives 1.
Sint16 randomCoordinate(RandomDraw draw, int choices) {
    return static_cast<Sint16>(draw() % choices + 1);
}

} // namespace

AsteroidField makeAsteroidField(const Sprite& sprite) {
    AsteroidField field{};
    for (Asteroid& asteroid : field.asteroids) {
        asteroid.w = static_cast<Uint16>(sprite.width);
        asteroid.h = static_cast<Uint16>(sprite.height);
    }
    field.fallSpeed = startFallSpeed;
    field.sprite = &sprite;
    return field;
}

void place(AsteroidField& field, RandomDraw draw) {
    for (Asteroid& asteroid : field.asteroids) {
        asteroid.x = randomCoordinate(draw, columnChoices);
    }
    for (Asteroid& asteroid : field.asteroids) {
        asteroid.y = randomCoordinate(draw, placeRowChoices);
    }
}

void advance(AsteroidField& field, RandomDraw draw) {
    for (Asteroid& asteroid : field.asteroids) {
        // Tested before the fall: at speed 2, an asteroid at 766 moves to 768 and respawns on the
        // next call.
        if (asteroid.y >= screenHeight) {
            asteroid.x = randomCoordinate(draw, columnChoices);
            asteroid.y = randomCoordinate(draw, respawnRowChoices);
        } else {
            asteroid.y = static_cast<Sint16>(asteroid.y + field.fallSpeed);
        }
    }
}

void speedUp(AsteroidField& field) {
    ++field.fallSpeed;
}

void draw(AsteroidField& field, SDL_Surface* screen) {
    for (Asteroid& asteroid : field.asteroids) {
        drawImage(screen, field.sprite->surface, asteroid);
    }
}
