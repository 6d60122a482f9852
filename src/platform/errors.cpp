#include "platform/errors.h"

#include "platform/console.h"
#include "platform/process_end.h"

#include <SDL.h>

#include <string>

void fatalError(const char* message) {
    fatalError(message, SDL_GetError());
}

void fatalError(const char* message, const char* reason) {
    // The reason ends its line, so that what the terminal shows next starts on a line of its
    // own. A standard output that is closed, full or without a reader (the credits may already
    // have failed there) must not swallow why the game stopped, so standard error gets the
    // message then.
    const std::string text = std::string(message) + reason + "\n";
    if (!writeStandardOutput(text)) {
        writeStandardError(text);
    }
    endProcess(1);
}
