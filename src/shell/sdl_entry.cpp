#include "shell/sdl_entry.h"

#include "platform/errors.h"
#include "shell/main_menu.h"

#include <SDL.h>

#include <cstdlib>

void runSdlMain(int argc, char* argv[]) {
    if (SDL_Init(SDL_INIT_NOPARACHUTE) == -1) {
        fatalError("Can't init SDL: \n");
    }
    std::atexit(SDL_Quit);
    SDL_main(argc, argv);
}
