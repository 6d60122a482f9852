#include "desktop/screen_saver.h"

#include "sdl/sdl2_library.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {

constexpr const char* allowVariable = "SDL_VIDEO_ALLOW_SCREENSAVER";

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
