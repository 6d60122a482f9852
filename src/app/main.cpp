#include "app/errors.h"
#include "app/main_menu.h"

#include <SDL.h>

#include <cstdlib>

// SDL 1.2 has no entry wrapper on Linux, so the process entry does its work: SDL without the
// parachute, SDL_Quit at exit, and status 0 whatever SDL_main returns.
int main(int argc, char* argv[]) {
    // Every movement is counted per frame and the flip is the game's only pace-maker, so the
    // flip must wait for the display's refresh. The player may still set this to 0.
    setenv("SDL12COMPAT_SYNC_TO_VBLANK", "1", 0);
    if (SDL_Init(SDL_INIT_NOPARACHUTE) == -1) {
        fatalError("Can't init SDL: \n");
    }
    std::atexit(SDL_Quit);
    SDL_main(argc, argv);
    return 0;
}
