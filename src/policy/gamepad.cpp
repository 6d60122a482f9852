#include "policy/gamepad.h"

#include "policy/ship_keys.h"

#include <algorithm>

namespace {

void holdDirections(const PadState& pad, const ShipKeys& keys, Uint8* table) {
    if (pad.up || pad.stickY < -stickDeadZone) {
        table[keys.up] = 1;
    }
    if (pad.down || pad.stickY > stickDeadZone) {
        table[keys.down] = 1;
    }
    if (pad.right || pad.stickX > stickDeadZone) {
        table[keys.right] = 1;
    }
    if (pad.left || pad.stickX < -stickDeadZone) {
        table[keys.left] = 1;
    }
}

// A menu key pressed now (not held over from before) is a new choice; 2 wins a tie, so that a
// second pad never steers ship 1 by mistake.
void followMenuChoice(PadFold& fold, const Uint8* table) {
    const bool key1 = table[SDLK_1] != 0;
    const bool key2 = table[SDLK_2] != 0;
    if (key2 && !fold.key2Held) {
        fold.routing = PadRouting::twoPlayers;
    } else if (key1 && !fold.key1Held) {
        fold.routing = PadRouting::singlePlayer;
    }
    fold.key1Held = key1;
    fold.key2Held = key2;
}

} // namespace

void foldPads(const Uint8* keyboard, const std::vector<PadState>& pads, PadFold& fold,
              Uint8* table) {
    std::copy(keyboard, keyboard + SDLK_LAST, table);
    for (const PadState& pad : pads) {
        table[SDLK_ESCAPE] |= pad.escape;
        table[SDLK_1] |= pad.menu1;
        table[SDLK_p] |= pad.menu1; // in a game, the face button pauses and resumes
        table[SDLK_2] |= pad.menu2;
        table[SDLK_3] |= pad.menu3;
    }
    followMenuChoice(fold, table);
    for (std::size_t i = 0; i < pads.size(); ++i) {
        if (fold.routing == PadRouting::singlePlayer || i == 0) {
            holdDirections(pads[i], ship1Keys, table);
        }
        // Also after key 1: a 1 pressed by mistake during a match leaves ship 2 with its pad.
        if (i == 1) {
            holdDirections(pads[i], ship2Keys, table);
        }
    }
}
