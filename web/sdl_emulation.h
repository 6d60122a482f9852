#pragma once

// Read before every source of the browser build. The game has its own process entry, so SDL
// must not rename main; and the emulation implements SDL_GetKeyState without declaring it.
#define SDL_MAIN_HANDLED
#include <SDL.h>

extern "C" Uint8* SDL_GetKeyState(int* numkeys);
