#include "app/errors.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>

void fatalError(const char* message) {
    // No line end or flush after SDL's text: exit flushes the stream.
    std::cout << message << SDL_GetError();
    std::exit(1);
}
