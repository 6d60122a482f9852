#include "sdl/pad_presence.h"

#include "sdl/sdl2_library.h"

#include <dlfcn.h>

#include <cstdint>
#include <vector>

namespace {

// SDL 2's calls, by its own types: a device index, an instance id, a joystick handle.
struct Sdl2Pads {
    int (*numJoysticks)() = nullptr;
    int (*isGameController)(int deviceIndex) = nullptr;
    std::int32_t (*deviceInstanceId)(int deviceIndex) = nullptr;
    void* (*joystickFromInstanceId)(std::int32_t instanceId) = nullptr;
    int (*joystickAttached)(void* joystick) = nullptr;
};

Sdl2Pads sdl2;
std::vector<std::int32_t> instanceIds; // by the index in SDL 1.2's list; empty: not known

template <typename Function> bool lookUp(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool sdl2Present() {
    // Where it is loaded, it stays loaded for the whole program: sdl12-compat runs on it.
    void* library = dlopen(sdl2Library, RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) {
        return false;
    }
    const bool found = lookUp(library, "SDL_NumJoysticks", sdl2.numJoysticks) &&
                       lookUp(library, "SDL_IsGameController", sdl2.isGameController) &&
                       lookUp(library, "SDL_JoystickGetDeviceInstanceID", sdl2.deviceInstanceId) &&
                       lookUp(library, "SDL_JoystickFromInstanceID", sdl2.joystickFromInstanceId) &&
                       lookUp(library, "SDL_JoystickGetAttached", sdl2.joystickAttached);
    dlclose(library);
    return found;
}

} // namespace

void notePadList(int count, bool controllers) {
    instanceIds.clear();
    if (count == 0 || !sdl2Present()) {
        return;
    }
    // sdl12-compat lists SDL 2's devices in their order, only the game controllers among them
    // when it reads pads as such.
    std::vector<std::int32_t> ids;
    for (int i = 0; i < sdl2.numJoysticks(); ++i) {
        if (!controllers || sdl2.isGameController(i) != 0) {
            ids.push_back(sdl2.deviceInstanceId(i));
        }
    }
    if (static_cast<int>(ids.size()) == count) {
        instanceIds = ids;
    }
}

bool padStillPlugged(int index) {
    if (index < 0 || index >= static_cast<int>(instanceIds.size())) {
        return true;
    }
    void* joystick = sdl2.joystickFromInstanceId(instanceIds[static_cast<std::size_t>(index)]);
    return joystick != nullptr && sdl2.joystickAttached(joystick) != 0;
}
