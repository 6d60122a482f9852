#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// What one pad shows in a frame, whatever its make: the left stick, the d-pad, and the buttons
// the game gives a meaning to.
struct PadState {
    std::int16_t stickX = 0; // -32768 (left) to 32767 (right)
    std::int16_t stickY = 0; // -32768 (up) to 32767 (down)
    bool up = false;         // the d-pad
    bool down = false;
    bool right = false;
    bool left = false;
    bool escape = false; // Start or Back
    bool menu1 = false;  // the buttons that stand for the menu's keys 1, 2 and 3
    bool menu2 = false;
    bool menu3 = false;
};

// The stick steers once it is pushed more than a third of its travel from the centre.
constexpr std::int16_t stickDeadZone = 32767 / 3;

// Which ship a pad steers follows the menu's last choice: the first pad steers ship 1 (the
// arrow keys) and the second ship 2 (W, S, D, A); after key 1 every pad also steers the
// single-player ship (the arrows).
enum class PadRouting { twoPlayers, singlePlayer };

// What the fold carries from one frame to the next.
struct PadFold {
    PadRouting routing = PadRouting::twoPlayers;
    bool key1Held = false;
    bool key2Held = false;
};

// Sets table (SDLK_LAST entries) to the keyboard's held keys with the pads' added: a pad's
// direction holds its ship's key, Start or Back holds Escape, the menu buttons hold 1, 2 and 3,
// and the one for 1 holds P as well.
// A key held both ways is held once, as two held keys of one ship were before.
void foldPads(const Uint8* keyboard, const std::vector<PadState>& pads, PadFold& fold,
              Uint8* table);
