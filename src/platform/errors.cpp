#include "platform/errors.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstdlib>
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
#ifdef __EMSCRIPTEN__
    // In the page a callback of the browser may still hold the runtime (the audio loader does
    // for ten seconds), and a plain exit would then end nothing.
    emscripten_force_exit(1);
#else
    std::exit(1);
#endif
}
