#pragma once

#include <SDL.h>

#include <vector>

// Reading back what a frame put on the 16-bit display.

// A copy of a finished frame, so that a test can compare frames after the game has moved on.
struct Picture {
    std::vector<Uint16> pixels;
    int stride = 0;
    int width = 0;
    int height = 0;

    Uint16 at(int x, int y) const { return pixels[y * stride + x]; }
    int count(Uint16 colour, int left, int top, int w, int h) const;
    int count(Uint16 colour) const { return count(colour, 0, 0, width, height); }
};

Picture copyOf(SDL_Surface* screen);

Uint16 pixelAt(SDL_Surface* screen, int x, int y);

// Whether two images have the same size and the same pixels.
bool sameImage(SDL_Surface* a, SDL_Surface* b);

// How many pixels of the rectangle are exactly the display's red, the colour of every text.
int redPixels(SDL_Surface* screen, int left, int top, int width, int height);
