#pragma once

#include <SDL.h>

#include <initializer_list>
#include <string>

// What the screens of an online meeting and of watching one draw and read: a line of text in
// the middle, a notice over the standing picture, and keys counted once each press.

// One line in the game's large font, centred across the screen at height y.
void drawCentred(SDL_Surface* screen, const std::string& text, int y);

// While the other side is late: the picture stands, with the notice over it.
void showWaitingNotice(const char* text);

// True in the frame one of the keys went down; wasHeld keeps whether any was held before.
bool pressedNow(const Uint8* keys, std::initializer_list<SDLKey> which, bool& wasHeld);
