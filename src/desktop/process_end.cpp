#include "platform/process_end.h"

#include <cstdlib>

// The exit handlers run, so SDL_Quit undoes a full-screen mode.
void endProcess(int status) {
    std::exit(status);
}
