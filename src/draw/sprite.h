#pragma once

#include <SDL.h>

// A BMP image whose pixels of exactly (254, 254, 254) are transparent.
struct Sprite {
    SDL_Surface* surface = nullptr;
    int width = 0;
    int height = 0;
};

// Loads the image or ends the process through fatalError with failureMessage.
Sprite loadSprite(const char* path, const char* failureMessage);
void releaseSprite(Sprite& sprite);
// Makes the pixels of exactly (254, 254, 254) in image transparent.
void keyOutBackground(SDL_Surface* image);
