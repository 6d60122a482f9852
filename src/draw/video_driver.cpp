#include "draw/video_driver.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

const char* const driversShowingNothing[] = {"offscreen", "dummy"};

bool namedIn(const char* driver, const char* list) {
    const std::size_t length = std::strlen(driver);
    for (const char* name = list; *name != '\0';) {
        const char* comma = std::strchr(name, ',');
        const std::size_t nameLength = comma ? comma - name : std::strlen(name);
        if (nameLength == length && strncasecmp(name, driver, length) == 0) {
            return true;
        }
        name += comma ? nameLength + 1 : nameLength;
    }
    return false;
}

} // namespace

bool videoDriverAccepted(const char* driver, const char* asked) {
    for (const char* blind : driversShowingNothing) {
        if (strcasecmp(driver, blind) == 0) {
            return asked != nullptr && namedIn(driver, asked);
        }
    }
    return true;
}

bool displayFound() {
    char driver[64] = "";
    SDL_VideoDriverName(driver, sizeof driver);
    if (videoDriverAccepted(driver, std::getenv("SDL_VIDEODRIVER"))) {
        return true;
    }
    SDL_SetError("No display found: SDL could only open its \"%s\" video driver, which shows "
                 "nothing (set DISPLAY or WAYLAND_DISPLAY, or SDL_VIDEODRIVER=%s to play unseen)",
                 driver, driver);
    return false;
}
