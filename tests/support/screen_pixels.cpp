/*
 * Reads pixels back from SDL surfaces, as copied frames, single values, counts of one colour or
 * comparisons of two images. Rows are stepped by the surface's pitch, which can be longer than the
 * visible width.
 */
#include "support/screen_pixels.h"

#include <algorithm>

// Nothing is clipped, so the rectangle must lie inside the picture.
int Picture::count(Uint16 colour, int left, int top, int w, int h) const {
    int found = 0;
    for (int y = top; y < top + h; ++y) {
        for (int x = left; x < left + w; ++x) {
            found += at(x, y) == colour;
        }
    }
    return found;
}

Picture copyOf(SDL_Surface* screen) {
    Picture picture;
    // The pitch is in bytes and a pixel takes two: a pitch of 1280 gives a stride of 640. Whole
    // rows are copied, padding included, so at() finds its pixel by stride.
    picture.stride = screen->pitch / 2;
    picture.width = screen->w;
    picture.height = screen->h;
    SDL_LockSurface(screen);
    const Uint16* pixels = static_cast<const Uint16*>(screen->pixels);
    picture.pixels.assign(pixels, pixels + picture.stride * screen->h);
    SDL_UnlockSurface(screen);
    return picture;
}

Uint16 pixelAt(SDL_Surface* screen, int x, int y) {
    SDL_LockSurface(screen);
    const Uint16 value = static_cast<const Uint16*>(screen->pixels)[y * screen->pitch / 2 + x];
    SDL_UnlockSurface(screen);
    return value;
}

int redPixels(SDL_Surface* screen, int left, int top, int width, int height) {
    const auto red = static_cast<Uint16>(SDL_MapRGB(screen->format, 255, 0, 0));
    return copyOf(screen).count(red, left, top, width, height);
}

bool sameImage(SDL_Surface* a, SDL_Surface* b) {
    // A null image equals nothing, not even another null.
    if (a == nullptr || b == nullptr || a->w != b->w || a->h != b->h) {
        return false;
    }
    for (int y = 0; y < a->h; ++y) {
        const Uint8* rowA = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
        const Uint8* rowB = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
        // Compares only the visible bytes of each row, as padding may differ between equal images.
        if (!std::equal(rowA, rowA + a->w * a->format->BytesPerPixel, rowB)) {
            return false;
        }
    }
    return true;
}
