/*
 * Loads BMP files as sprites in which pixels of RGB 254, 254, 254 are not drawn. A failed load
 * ends the game, so a returned sprite has a surface.
 */
#include "app/sprite.h"

#include "app/errors.h"
#include "app/images.h"

Sprite loadSprite(const char* path, const char* failureMessage) {
    // The 1 makes SDL close the file itself.
    SDL_Surface* image = SDL_LoadBMP_RW(SDL_RWFromFile(path, "rb"), 1);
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
