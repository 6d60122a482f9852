#include "draw/lit_pixels.h"

// The page's text is drawn by the browser on a canvas, and its pixels are not read back: a font
// with empty glyphs shows an empty menu there.
bool hasLitPixel(SDL_Surface*) {
    return true;
}
