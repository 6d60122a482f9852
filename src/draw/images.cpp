/*
 * Keeps one running count of surfaces handed in and not yet released; null leaves it alone.
 */
#include "draw/images.h"

namespace {
int liveImages = 0;
}

SDL_Surface* trackImage(SDL_Surface* image) {
    if (image != nullptr) {
        ++liveImages;
    }
    return image;
}

void releaseImage(SDL_Surface* image) {
    if (image != nullptr) {
        --liveImages;
        SDL_FreeSurface(image);
    }
}

int liveImageCount() {
    return liveImages;
}
