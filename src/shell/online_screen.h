#pragma once

#include <SDL.h>

#include <bitset>
#include <initializer_list>
#include <string>

// What the screens of an online meeting and of watching one draw and read: a line of text in
// the middle, a notice over the standing picture, and keys counted once each press.

// One line in the game's large font, centred across the screen at height y.
void drawCentred(SDL_Surface* screen, const std::string& text, int y);

// While the other side is late: the picture stands, with the notice over it.
void showWaitingNotice(const char* text);

// Which keys were held in the frame before, each on its own, so that one let go and another
// pressed in the same frame still counts. Every key starts as held: one held from before the
// screen (the Escape that left the match) counts only once let go.
struct HeldBefore {
    std::bitset<SDLK_LAST> keys = std::bitset<SDLK_LAST>().set();
};

// True in the frame one of the keys went down.
bool pressedNow(const Uint8* keys, std::initializer_list<SDLKey> which, HeldBefore& before);
