#include "desktop/display_refresh.h"

#include "sdl/sdl2_library.h"

#include <SDL.h>
#include <dlfcn.h>

namespace {

// SDL 2's SDL_DisplayMode, whose layout its stable ABI keeps. The SDL 1.2 layer keeps the
// refresh rate to itself, and SDL 2's headers cannot sit beside SDL 1.2's.
struct Sdl2DisplayMode {
    Uint32 format;
    int w;
    int h;
    int refreshRate;
    void* driverData;
};

} // namespace

int displayRefreshHz() {
    void* sdl2 = dlopen(sdl2Library, RTLD_NOW | RTLD_NOLOAD);
    if (sdl2 == nullptr) {
        return 0;
    }
    using CurrentDisplayMode = int (*)(int displayIndex, Sdl2DisplayMode* mode);
    const auto currentMode =
        reinterpret_cast<CurrentDisplayMode>(dlsym(sdl2, "SDL_GetCurrentDisplayMode"));
    Sdl2DisplayMode mode{};
    // The game's window opens on the first display.
    const int refreshHz =
        currentMode != nullptr && currentMode(0, &mode) == 0 ? mode.refreshRate : 0;
    dlclose(sdl2);
    return refreshHz;
}
