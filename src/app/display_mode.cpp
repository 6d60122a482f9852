#include "app/display_mode.h"

#include "app/display.h"
#include "app/errors.h"
#include "app/focus_watch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// What a window manager takes beside the picture: borders left and right, a title bar and a
// panel or two above and below.
constexpr int frameAllowanceX = 32;
constexpr int frameAllowanceY = 96;

// sdl12-compat sizes a plain window by this factor and scales the picture into it.
constexpr const char* windowScalingVariable = "SDL12COMPAT_WINDOW_SCALING";

DisplayMode chosen = DisplayMode::fullScreen;
bool playerSetScale = std::getenv(windowScalingVariable) != nullptr;

} // namespace

void chooseDisplayMode(DisplayMode mode) {
    chosen = mode;
}

DisplayMode currentDisplayMode() {
    return chosen;
}

Uint32 videoModeFlags(DisplayMode mode) {
    const Uint32 flags = SDL_HWSURFACE | SDL_DOUBLEBUF;
    return mode == DisplayMode::fullScreen ? flags | SDL_FULLSCREEN : flags;
}

double windowScale(int desktopWidth, int desktopHeight) {
    if (desktopWidth <= 0 || desktopHeight <= 0) {
        return 1.0; // nothing known about the desktop
    }
    const double across = static_cast<double>(desktopWidth - frameAllowanceX) / screenWidth;
    const double down = static_cast<double>(desktopHeight - frameAllowanceY) / screenHeight;
    return std::clamp(std::min(across, down), 0.1, 1.0);
}

double prepareWindowScale() {
    if (playerSetScale) {
        return std::atof(std::getenv(windowScalingVariable));
    }
    // The largest full-screen mode is the desktop's own size, before a mode is set and after.
    SDL_Rect** modes = SDL_ListModes(nullptr, SDL_FULLSCREEN | SDL_HWSURFACE);
    const bool known = modes != nullptr && modes != reinterpret_cast<SDL_Rect**>(-1);
    const double scale = known ? windowScale(modes[0]->w, modes[0]->h) : 1.0;
    char value[32];
    std::snprintf(value, sizeof value, "%.4f", scale);
    setenv(windowScalingVariable, value, 1);
    return scale;
}

bool isDisplayModeToggle(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN &&
           (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) &&
           (event.key.keysym.mod & KMOD_ALT) != 0;
}

void toggleDisplayMode() {
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (screen == nullptr || SDL_WM_ToggleFullScreen(screen) == 0) {
        return;
    }
    displayChangedByGame();
    chosen = (screen->flags & SDL_FULLSCREEN) != 0 ? DisplayMode::fullScreen : DisplayMode::window;
    // Back from the whole screen the window has the picture's own size, too large for a small
    // desktop. Only a new video mode scales it, and only sdl12-compat (which reports 1.2.50 and
    // later) keeps the one surface through it that every screen holds; the next frame redraws it.
    const SDL_version* sdl = SDL_Linked_Version();
    const bool keepsSurface = sdl->major == 1 && sdl->minor == 2 && sdl->patch >= 50;
    if (chosen == DisplayMode::window && keepsSurface && prepareWindowScale() != 1.0 &&
        SDL_SetVideoMode(screenWidth, screenHeight, screenBitsPerPixel,
                         videoModeFlags(DisplayMode::window)) != screen) {
        fatalError("Can't set VideoMode: \n");
    }
}
