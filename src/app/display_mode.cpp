#include "app/display_mode.h"

#include "app/display.h"
#include "app/errors.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

// What a window manager takes beside the picture: borders left and right, a title bar and a
// panel or two above and below.
constexpr int frameAllowanceX = 32;
constexpr int frameAllowanceY = 96;

// sdl12-compat sizes a plain window by this factor and scales the picture into it.
constexpr const char* windowScalingVariable = "SDL12COMPAT_WINDOW_SCALING";

// How sdl12-compat scales the picture: "nearest" or, by default, "linear".
constexpr const char* scaleMethodVariable = "SDL12COMPAT_SCALE_METHOD";
// The most screen pixels that smooth scaling fills in time: 1920 x 1200.
constexpr long smoothScalingMostPixels = 1920L * 1200L;

DisplayMode chosen = DisplayMode::fullScreen;
bool playerSetScale = std::getenv(windowScalingVariable) != nullptr;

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
    int width = 0;
    int height = 0;
    const double scale = desktopSize(width, height) ? windowScale(width, height) : 1.0;
    char value[32];
    std::snprintf(value, sizeof value, "%.4f", scale);
    setenv(windowScalingVariable, value, 1);
    return scale;
}

bool needsNearestScaling(int desktopWidth, int desktopHeight) {
    return static_cast<long>(desktopWidth) * desktopHeight > smoothScalingMostPixels;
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
