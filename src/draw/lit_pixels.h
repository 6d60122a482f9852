#pragma once

#include <SDL.h>

// Whether a rendered text shows anything: a font whose glyphs are empty renders an image of the
// right size with not one pixel lit. Where the pixels cannot be read (the page's text is drawn
// by the browser), this answers true.
bool hasLitPixel(SDL_Surface* image);
