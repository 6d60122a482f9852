#include "app/errors.h"
#include "app/main_menu.h"
#include "browser_platform.h"

#include <SDL.h>

#include <cstdlib>

// The page's entry: the same start as on the desktop (SDL without the parachute, SDL_Quit at
// exit, status 0 whatever SDL_main returns), with the browser's clock, pauses and flip.
int main(int argc, char* argv[]) {
    setPlatform(browserPlatform());
    if (SDL_Init(SDL_INIT_NOPARACHUTE) == -1) {
        fatalError("Can't init SDL: \n");
    }
    std::atexit(SDL_Quit);
    SDL_main(argc, argv);
    // Returning from main would leave the page's runtime alive whenever a callback of the
    // browser still holds it; the program ends here, as a desktop process does.
    std::exit(0);
}
