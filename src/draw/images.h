#pragma once

#include <SDL.h>

// Every sprite and text image passes through here when it is made and when it is released,
// so that a long run can prove that games leave no image behind.
SDL_Surface* trackImage(SDL_Surface* image);
void releaseImage(SDL_Surface* image);
int liveImageCount();
