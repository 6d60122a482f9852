#include "app/screen_saver.h"

#include "app/platform.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {

constexpr const char* allowVariable = "SDL_VIDEO_ALLOW_SCREENSAVER";

// SDL 2 beneath sdl12-compat, asked only where it is already loaded.
void switchThroughSdl2(bool hold) {
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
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
}

} // namespace

void takeOverScreenSaver() {
    if (std::getenv(allowVariable) != nullptr) {
        return;
    }
    // The menu comes first: SDL starts its video with the screen saver allowed.
    setenv(allowVariable, "1", 1);
    setScreenSaverSwitch(switchThroughSdl2);
}
