#pragma once

#include <SDL.h>

constexpr int screenWidth = 1024;
constexpr int screenHeight = 768;
constexpr int screenBitsPerPixel = 16;

// Initialises video, registers SDL_Quit at exit, sets the video mode in the current display mode
// (the whole screen unless the player chose a window) and clears it.
// Every screen calls it when it starts and draws on the surface it returns.
SDL_Surface* openDisplay();

// The desktop names its window (title and icon) through this, called once by the first
// openDisplay after SDL's video is up and before the first video mode is set: SDL 1.2 takes an
// icon only then, and the classic library crashes on one given before SDL_Init. Without a
// namer (headless, in the browser) nothing happens.
void setWindowNamer(void (*name)());

// How often the game has opened or switched the display itself, so far. A binding tells the
// focus changes these cause from the player's by it.
int displayChangesByGame();
void countDisplayChangeByGame();

void clearScreen(SDL_Surface* screen);

// Blits the whole image with its top-left corner at position's x and y. Afterwards position
// holds the covered area clipped to the screen (w = h = 0 when nothing is visible); hit boxes
// kept in the same record see that area. A null image draws nothing.
void drawImage(SDL_Surface* screen, SDL_Surface* image, SDL_Rect& position);
// The same for an image at a fixed place whose covered area nobody reads back.
void drawImageAt(SDL_Surface* screen, SDL_Surface* image, SDL_Rect position);
