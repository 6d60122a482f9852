#include "desktop/screen_saver.h"

#include "sdl/sdl2_library.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdlib>

namespace {

constexpr const char* allowVariable = "SDL_VIDEO_ALLOW_SCREENSAVER";

// Where no D-Bus session takes the request, SDL 2 (2.26 at least) holds the screen saver off
// through the X server's screen saver extension, but allows it again only through D-Bus: the
// server keeps the hold of SDL's connection until the program ends. This gives it back on that
// connection; where SDL gave it back itself, the server has no hold of it and does nothing.
void releaseServerHold() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    // The library SDL itself loads for it, asked for the same way.
    void* library = dlopen("libXss.so.1", RTLD_LAZY);
    if (library == nullptr) {
        return;
    }
    using Query = Bool (*)(Display*, int*, int*);
    using Suspend = void (*)(Display*, Bool);
    const auto query = reinterpret_cast<Query>(dlsym(library, "XScreenSaverQueryExtension"));
    const auto suspend = reinterpret_cast<Suspend>(dlsym(library, "XScreenSaverSuspend"));
    Display* display = info.info.x11.display;
    int firstEvent = 0;
    int firstError = 0;
    info.info.x11.lock_func();
    if (query != nullptr && suspend != nullptr && query(display, &firstEvent, &firstError)) {
        suspend(display, False);
        XFlush(display);
    }
    info.info.x11.unlock_func();
    dlclose(library);
}

// SDL 2 beneath sdl12-compat, asked only where it is already loaded.
void switchThroughSdl2(bool hold) {
    void* library = dlopen(sdl2Library, RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) {
        return; // the classic SDL 1.2: its choice at start stays
    }
    using Switch = void (*)();
    const auto call = reinterpret_cast<Switch>(
        dlsym(library, hold ? "SDL_DisableScreenSaver" : "SDL_EnableScreenSaver"));
    if (call != nullptr) {
        call();
    }
    dlclose(library);
    if (!hold) {
        releaseServerHold();
    }
}

} // namespace

void (*takeOverScreenSaver())(bool hold) {
    if (std::getenv(allowVariable) != nullptr) {
        return nullptr;
    }
    // The menu comes first.
    setenv(allowVariable, "1", 1);
    return switchThroughSdl2;
}
