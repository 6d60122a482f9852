/*
 * Weighs the driver SDL picked against the player's SDL_VIDEODRIVER.
 */
#include "draw/video_driver.h"

#include "policy/video_driver_accepted.h"

#include <SDL.h>

#include <cstdlib>

bool displayFound() {
    char driver[64] = "";
    SDL_VideoDriverName(driver, sizeof driver);
    if (videoDriverAccepted(driver, std::getenv("SDL_VIDEODRIVER"))) {
        return true;
    }
    // The driver's name fills both places: what was opened, and the value that asks for it.
    SDL_SetError("No display found: SDL could only open its \"%s\" video driver, which shows "
                 "nothing (set DISPLAY or WAYLAND_DISPLAY, or SDL_VIDEODRIVER=%s to play unseen)",
                 driver, driver);
    return false;
}
