#include "draw/sprite.h"

#include "draw/bmp_claim.h"
#include "draw/data_file.h"
#include "draw/images.h"
#include "platform/errors.h"

#include <string>

Sprite loadSprite(const char* path, const char* failureMessage) {
    const std::string notRegular = notRegularFileReason(path);
    if (!notRegular.empty()) {
        fatalError(failureMessage, notRegular.c_str());
    }
    const std::string oversized = oversizedBmpClaim(path);
    if (!oversized.empty()) {
        fatalError(failureMessage, oversized.c_str());
    }
    // Tested on its own: given a null stream, the loader would replace the reason the file
    // could not be opened with one about its argument.
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (file == nullptr) {
        fatalError(failureMessage);
    }
    SDL_Surface* image = SDL_LoadBMP_RW(file, 1);
    if (image == nullptr) {
        fatalError(failureMessage);
    }
    Sprite sprite{trackImage(image), image->w, image->h};
    keyOutBackground(image);
    return sprite;
}

void releaseSprite(Sprite& sprite) {
    releaseImage(sprite.surface);
    sprite.surface = nullptr;
}

void keyOutBackground(SDL_Surface* image) {
    SDL_SetColorKey(image, SDL_SRCCOLORKEY, SDL_MapRGB(image->format, 254, 254, 254));
}
