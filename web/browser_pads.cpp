#include "browser_pads.h"

#include <emscripten.h>

#include <algorithm>

namespace {

// The Gamepad API's standard layout.
constexpr PadLayout standardLayout{
    0,  1,  -1,     // left stick x and y; no hat
    12, 13, 15, 14, // d-pad up, down, right, left
    9,  8,          // Start, Back
    0,  1,  3,      // the bottom, right and top face buttons (A, B, Y) for 1, 2 and 3
};

// The browser keeps a pad at its index while it is connected and reports the free places as
// empty; Chromium reports four places.
constexpr int leastPlaces = 4;

// A page in a frame that may not use pads gets an exception from the Gamepad API, which would
// end the program inside the emulation; it simply has no pads.
EM_JS(bool, sternregen_gamepads_allowed, (), {
    try {
        if (navigator.getGamepads)
            navigator.getGamepads();
        return true;
    } catch (error) {
        return false;
    }
});

} // namespace

void readBrowserPads(std::vector<PadState>& pads) {
    pads.clear();
    if (!sternregen_gamepads_allowed()) {
        return;
    }
    // The emulation's count includes empty places; opening one gives nothing, and opening a
    // connected pad again costs only a copy of its state.
    const int places = std::max(leastPlaces, SDL_NumJoysticks());
    for (int index = 0; index < places; ++index) {
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        // An empty place keeps the pads after it where they are: a pad steers the same ship
        // while it stays connected.
        pads.push_back(joystick != nullptr ? readPad(joystick, standardLayout) : PadState{});
    }
}
