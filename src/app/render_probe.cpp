/*
 * Finds out which renderer OpenGL uses and puts the resulting present path into environment
 * variables. choosePresentPathForDisplay hands the current variables, and probeOpenGLRenderer as a
 * callback, to choosePresentPath, then prints the warning and applies the settings it gets back.
 * The probe resolves SDL 2's functions, starts video, asks in a hidden window and then undoes
 * these steps in reverse.
 */
#include "app/render_probe.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>

namespace {

// SDL 2's own names and values: its headers would clash with SDL 1.2's, so the few functions
// needed are resolved by name from the library already loaded.
constexpr std::uint32_t sdl2InitVideo = 0x20;
constexpr std::uint32_t sdl2WindowOpenGL = 0x2;
constexpr std::uint32_t sdl2WindowHidden = 0x8;
constexpr unsigned glRenderer = 0x1F01;

// Windows and contexts pass as void*, since their SDL 2 types are not declared here. The
// signatures must match the library's, because the cast in resolve checks nothing.
struct Sdl2 {
    int (*initSubSystem)(std::uint32_t);
    void (*quitSubSystem)(std::uint32_t);
    void* (*createWindow)(const char*, int, int, int, int, std::uint32_t);
    void (*destroyWindow)(void*);
    void* (*createContext)(void*);
    void (*deleteContext)(void*);
    void* (*getProcAddress)(const char*);
    void (*clearError)();
};

template <typename Function> bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool loadSdl2(Sdl2& sdl) {
    // RTLD_NOLOAD gives a handle only when the library is already in the process, so null means
    // there is no SDL 2 to ask, and asking loads nothing.
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) {
        return false;
    }
    // The chain stops at the first name not found and leaves the later pointers null, so sdl may
    // be used only after true.
    const bool complete = resolve(library, "SDL_InitSubSystem", sdl.initSubSystem) &&
                          resolve(library, "SDL_QuitSubSystem", sdl.quitSubSystem) &&
                          resolve(library, "SDL_CreateWindow", sdl.createWindow) &&
                          resolve(library, "SDL_DestroyWindow", sdl.destroyWindow) &&
                          resolve(library, "SDL_GL_CreateContext", sdl.createContext) &&
                          resolve(library, "SDL_GL_DeleteContext", sdl.deleteContext) &&
                          resolve(library, "SDL_GL_GetProcAddress", sdl.getProcAddress) &&
                          resolve(library, "SDL_ClearError", sdl.clearError);
    // The handle only counts up the reference that the SDL 1.2 layer holds.
    dlclose(library);
    return complete;
}

RendererProbe askRenderer(const Sdl2& sdl) {
    RendererProbe probe;
    void* window = sdl.createWindow("", 0, 0, 1, 1, sdl2WindowOpenGL | sdl2WindowHidden);
    if (window == nullptr) {
        probe.outcome = RendererProbe::noOpenGL;
        return probe;
    }
    // Creating the context also makes it current, which glGetString needs before it can name a
    // renderer.
    void* context = sdl.createContext(window);
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(sdl.getProcAddress("glGetString"));
    const unsigned char* renderer =
        context != nullptr && getString != nullptr ? getString(glRenderer) : nullptr;
    if (renderer == nullptr) {
        probe.outcome = RendererProbe::noOpenGL;
    } else {
        probe.outcome = RendererProbe::found;
        probe.renderer = reinterpret_cast<const char*>(renderer);
    }
    if (context != nullptr) {
        sdl.deleteContext(context);
    }
    sdl.destroyWindow(window);
    return probe;
}

} // namespace

RendererProbe probeOpenGLRenderer() {
    Sdl2 sdl{};
    if (!loadSdl2(sdl)) {
        return RendererProbe{};
    }
    RendererProbe probe;
    // SDL 2 counts the starts of a subsystem, so the quit below takes back only this one. It must
    // follow a successful start only, or it would take back somebody else's.
    if (sdl.initSubSystem(sdl2InitVideo) == 0) {
        probe = askRenderer(sdl);
        sdl.quitSubSystem(sdl2InitVideo);
    }
    // What went wrong here is no failure of the game's, and must not stand in SDL's error text.
    sdl.clearError();
    return probe;
}

void choosePresentPathForDisplay() {
    const RenderChoice choice = choosePresentPath(
        RenderEnvironment{std::getenv("SDL_RENDER_DRIVER"),
                          std::getenv("SDL_FRAMEBUFFER_ACCELERATION"),
                          std::getenv("SDL_VIDEODRIVER"), std::getenv("STERNREGEN_RENDER")},
        probeOpenGLRenderer);
    if (!choice.warning.empty()) {
        std::cerr << choice.warning << std::endl;
    }
    for (const EnvironmentSetting& setting : choice.settings) {
        // The last argument overwrites a value that is already set; choosePresentPath has seen the
        // earlier ones by then.
        setenv(setting.name.c_str(), setting.value.c_str(), 1);
    }
}
