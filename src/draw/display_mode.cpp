#include "draw/display_mode.h"

#include "draw/display.h"
#include "platform/errors.h"
#include "policy/window_scale.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

// sdl12-compat sizes a plain window by this factor and scales the picture into it.
constexpr const char* windowScalingVariable = "SDL12COMPAT_WINDOW_SCALING";

// How sdl12-compat scales the picture: "nearest" or, by default, "linear".
constexpr const char* scaleMethodVariable = "SDL12COMPAT_SCALE_METHOD";

DisplayMode chosen = DisplayMode::fullScreen;
bool playerSetScale = std::getenv(windowScalingVariable) != nullptr;
void (*windowPlacer)(int width, int height) = nullptr;

// The largest full-screen mode is the desktop's own size, before a mode is set and after.
bool desktopSize(int& width, int& height) {
    SDL_Rect** modes = SDL_ListModes(nullptr, SDL_FULLSCREEN | SDL_HWSURFACE);
    if (modes == nullptr || modes == reinterpret_cast<SDL_Rect**>(-1)) {
        return false;
    }
    width = modes[0]->w;
    height = modes[0]->h;
    return true;
}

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

double prepareWindowScale() {
    if (playerSetScale) {
        return std::atof(std::getenv(windowScalingVariable));
    }
    int width = 0;
    int height = 0;
    const double scale =
        desktopSize(width, height) ? windowScale(width, height, screenWidth, screenHeight) : 1.0;
    char value[32];
    std::snprintf(value, sizeof value, "%.4f", scale);
    setenv(windowScalingVariable, value, 1);
    // As SDL reads it back, so that the window's size follows from it to the pixel.
    return std::atof(value);
}

void prepareScaleMethod() {
    const char* renderDriver = std::getenv("SDL_RENDER_DRIVER");
    const bool softwarePath = renderDriver != nullptr && strcasecmp(renderDriver, "software") == 0;
    int width = 0;
    int height = 0;
    if (std::getenv(scaleMethodVariable) != nullptr || !softwarePath ||
        !desktopSize(width, height) || !needsNearestScaling(width, height)) {
        return;
    }
    setenv(scaleMethodVariable, "nearest", 1);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == -1) {
        fatalError("Can't init SDL: \n");
    }
}

void toggleDisplayMode() {
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (screen == nullptr || SDL_WM_ToggleFullScreen(screen) == 0) {
        return;
    }
    countDisplayChangeByGame();
    chosen = (screen->flags & SDL_FULLSCREEN) != 0 ? DisplayMode::fullScreen : DisplayMode::window;
    // Back from the whole screen the window has the picture's own size, too large for a small
    // desktop. Only a new video mode scales it, and only sdl12-compat (which reports 1.2.50 and
    // later) keeps the one surface through it that every screen holds; the next frame redraws it.
    const SDL_version* sdl = SDL_Linked_Version();
    const bool keepsSurface = sdl->major == 1 && sdl->minor == 2 && sdl->patch >= 50;
    if (chosen != DisplayMode::window) {
        return;
    }
    const double scale = keepsSurface ? prepareWindowScale() : 1.0;
    if (scale != 1.0 && SDL_SetVideoMode(screenWidth, screenHeight, screenBitsPerPixel,
                                         videoModeFlags(DisplayMode::window)) != screen) {
        fatalError("Can't set VideoMode: \n");
    }
    // Left where the whole screen had it, a window shrunk for a small screen hangs off its
    // top-left edges.
    placeWindow(scale);
}

void placeWindow(double scale) {
    if (windowPlacer != nullptr) {
        windowPlacer(static_cast<int>(screenWidth * scale), static_cast<int>(screenHeight * scale));
    }
}

void setWindowPlacer(void (*place)(int width, int height)) {
    windowPlacer = place;
}
