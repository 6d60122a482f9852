#include "app/errors.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>

void fatalError(const char* message) {
    fatalError(message, SDL_GetError());
}

void fatalError(const char* message, const char* reason) {
    // No line end or flush after the reason: exit flushes the stream.
    std::cout << message << reason;
    std::exit(1);
}
