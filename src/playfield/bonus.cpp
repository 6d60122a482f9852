/*
 * Moves one bonus between its parked corner and a fall from near the top, and tests whether a
 * ship's probes touch it. The touch test changes nothing, so parking a caught bonus is left to the
 * caller.
 */
#include "playfield/bonus.h"

#include "draw/display.h"

#include <initializer_list>

namespace {

constexpr Sint16 parkedX = screenWidth;
constexpr Sint16 parkedY = screenHeight;
constexpr int columnChoices = 950;
constexpr int spawnRowChoices = 10;

} // namespace

Bonus makeBonus(const Sprite& sprite) {
    Bonus bonus{};
    parkBonus(bonus);
    bonus.w = static_cast<Uint16>(sprite.width);
    bonus.h = static_cast<Uint16>(sprite.height);
    return bonus;
}

void parkBonus(Bonus& bonus) {
    bonus.x = parkedX;
    bonus.y = parkedY;
}

void spawnBonus(Bonus& bonus, RandomDraw draw) {
    bonus.x = static_cast<Sint16>(draw() % columnChoices + 1);
    bonus.y = static_cast<Sint16>(draw() % spawnRowChoices + 1);
}

void advanceBonus(Bonus& bonus, const BonusRules& rules) {
    // The limit is tested before the step, so the last step may pass it: with 768, a bonus at 766
    // stops at 771. A parked one stays put under 768 but sinks on under 900.
    if (bonus.y < rules.fallLimit) {
        bonus.y = static_cast<Sint16>(bonus.y + bonusFallStep);
    }
}

bool bonusTouchedBy(const Bonus& bonus, const Sprite& sprite, const HitProbes& probes) {
    for (const Probe& probe :
         {probes.topLeft, probes.topRight, probes.bottomLeft, probes.bottomRight}) {
        if (pointInRect(probe.px, probe.py, bonus.x, bonus.y, sprite.width, sprite.height)) {
            return true;
        }
    }
    return false;
}

void drawBonus(Bonus& bonus, const Sprite& sprite, SDL_Surface* screen) {
    drawImage(screen, sprite.surface, bonus);
}
