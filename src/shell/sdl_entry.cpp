/*
 * Starts SDL, has it shut down when the process exits, and runs either SDL_main or a given program
 * body in between.
 */
#include "shell/sdl_entry.h"

#include "platform/errors.h"
#include "shell/main_menu.h"

#include <SDL.h>

#include <cstdlib>

namespace {

void startSdl() {
    if (SDL_Init(SDL_INIT_NOPARACHUTE) == -1) {
        fatalError("Can't init SDL: \n");
    }
    std::atexit(SDL_Quit);
}

} // namespace

void runSdlMain(int argc, char* argv[]) {
    startSdl();
    SDL_main(argc, argv);
}

void runSdlProgram(void (*program)()) {
    startSdl();
    program();
}
