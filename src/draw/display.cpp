/*
 * Brings up SDL's video for the screen that is starting and does the plain drawing on the surface
 * it gets back. The opening runs in a fixed order: driver check, window name, scaling, video mode,
 * placement, clearing. The namer, the change count and the placed flag outlast an opening, so a
 * later screen sets the mode again without naming or placing the window again.
 */
#include "draw/display.h"

#include "draw/display_mode.h"
#include "draw/video_driver.h"
#include "platform/errors.h"

#include <cstdlib>

namespace {

void (*windowNamer)() = nullptr;
int changesByGame = 0;
bool windowPlaced = false;

} // namespace

void setWindowNamer(void (*name)()) {
    windowNamer = name;
}

SDL_Surface* openDisplay() {
    if (SDL_Init(SDL_INIT_VIDEO) == -1 || !displayFound()) {
        fatalError("Can't init SDL: \n");
    }
    std::atexit(SDL_Quit);
    if (void (*name)() = windowNamer; name != nullptr) {
        // Cleared before the call, so later openings find null and skip it.
        windowNamer = nullptr;
        name();
    }
    prepareScaleMethod();
    const bool window = currentDisplayMode() == DisplayMode::window;
    const double scale = window ? prepareWindowScale() : 1.0;
    SDL_Surface* screen = SDL_SetVideoMode(screenWidth, screenHeight, screenBitsPerPixel,
                                           videoModeFlags(currentDisplayMode()));
    if (screen == nullptr) {
        fatalError("Can't set VideoMode: \n");
    }
    // SDL centres the picture alone, and the frame then hangs below the middle. Only the first
    // window: later screens keep the one window where it is, moved by the player or not.
    if (window && !windowPlaced) {
        windowPlaced = true;
        placeWindow(scale);
    }
    countDisplayChangeByGame();
    clearScreen(screen);
    return screen;
}

int displayChangesByGame() {
    return changesByGame;
}

void countDisplayChangeByGame() {
    ++changesByGame;
}

void clearScreen(SDL_Surface* screen) {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
}

void drawImage(SDL_Surface* screen, SDL_Surface* image, SDL_Rect& position) {
    if (image == nullptr) {
        return;
    }
    SDL_BlitSurface(image, nullptr, screen, &position);
}

void drawImageAt(SDL_Surface* screen, SDL_Surface* image, SDL_Rect position) {
    // SDL writes the clipped area into this function's own copy, so the caller's rectangle stays
    // unchanged.
    drawImage(screen, image, position);
}
