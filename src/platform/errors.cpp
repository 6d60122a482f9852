#include "platform/errors.h"

#include "platform/process_end.h"

#include <SDL.h>

#include <iostream>

void fatalError(const char* message) {
    fatalError(message, SDL_GetError());
}

void fatalError(const char* message, const char* reason) {
    // No line end after the reason. A standard output that is closed, full or without a
    // reader (the credits may already have failed there) must not swallow why the game
    // stopped, so standard error gets the message then.
    std::cout.clear();
    std::cout << message << reason << std::flush;
    if (!std::cout) {
        std::cerr << message << reason;
    }
    endProcess(1);
}
