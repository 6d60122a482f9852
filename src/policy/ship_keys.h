#pragma once

#include <SDL.h>

#include <string>

// Which keys steer which ship: the one place the ships, the pads' fold, the help text and the
// page's touch controls take them from.
struct ShipKeys {
    SDLKey up;
    SDLKey down;
    SDLKey right;
    SDLKey left;
};

// Ship 1 of a match, and the single player's ship.
constexpr ShipKeys ship1Keys{SDLK_UP, SDLK_DOWN, SDLK_RIGHT, SDLK_LEFT};
// Ship 2 of a match.
constexpr ShipKeys ship2Keys{SDLK_w, SDLK_s, SDLK_d, SDLK_a};

// The keys as the help names them: "arrow keys", or the letters in the order up, down, right,
// left ("W S D A").
std::string shipKeysName(const ShipKeys& keys);
