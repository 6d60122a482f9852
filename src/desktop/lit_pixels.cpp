#include "draw/lit_pixels.h"

#include <cstdint>
#include <cstring>

namespace {

Uint32 pixelAt(const Uint8* at, int bytesPerPixel) {
    Uint32 value = 0;
    std::memcpy(&value, at, static_cast<std::size_t>(bytesPerPixel));
    return value;
}

} // namespace

// A pixel is lit when it is not the image's colour key (a solid rendering's background), or
// not 0 in an image without one.
bool hasLitPixel(SDL_Surface* image) {
    if (SDL_LockSurface(image) != 0) {
        return true; // nothing known against it
    }
    const SDL_PixelFormat* format = image->format;
    const bool keyed = (image->flags & SDL_SRCCOLORKEY) != 0;
    bool lit = false;
    for (int y = 0; y < image->h && !lit; ++y) {
        const Uint8* row = static_cast<const Uint8*>(image->pixels) + y * image->pitch;
        for (int x = 0; x < image->w && !lit; ++x) {
            const Uint32 pixel = pixelAt(row + x * format->BytesPerPixel, format->BytesPerPixel);
            lit = pixel != (keyed ? format->colorkey : 0);
        }
    }
    SDL_UnlockSurface(image);
    return lit;
}
