// What the pads cost the SDL binding: a drain reads the pads it knows, and a device that
// appears in the watched device folder has the list of pads taken afresh at a later flip,
// which stops and starts the joystick subsystem. Runs the real binding on the dummy video
// driver with two virtual pads of SDL 2 (which lives beneath the SDL 1.2 layer) and a folder
// of its own in place of /dev/input: ten minutes of quiet frames, then one device plugged in.
// Prints the drain times, the lists taken and the resident memory before and after.
//   pad_scan [quiet frames, 36000 by default]
#include "draw/display.h"
#include "platform/platform.h"
#include "sdl/pad_watch.h"
#include "sdl/sdl2_library.h"
#include "sdl/sdl_pads.h"
#include "sdl/sdl_platform.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr Uint32 sdl2InitJoystick = 0x00000200u;
constexpr Uint32 sdl2InitGameController = 0x00002000u;
constexpr int sdl2JoystickTypeGameController = 1;

// The process's resident memory in kB, as the kernel counts it now.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string field;
    long kb = 0;
    while (status >> field) {
        if (field == "VmRSS:") {
            status >> kb;
            break;
        }
    }
    return kb;
}

double microsecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

// A frame as the menu has it, without the cap's wait: the drain timed, then the flip.
double timedFrame() {
    const auto start = std::chrono::steady_clock::now();
    drainEvents();
    const double drainUs = microsecondsSince(start);
    flipScreen(SDL_GetVideoSurface());
    return drainUs;
}

} // namespace

int main(int argc, char** argv) {
    const int quietFrames = argc > 1 ? std::atoi(argv[1]) : 10 * 60 * 60;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 0);
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 0);
    SDL_Init(SDL_INIT_NOPARACHUTE);
    openDisplay();

    // Virtual pads last only while SDL 2's own joystick subsystem runs: it is kept running.
    void* sdl2 = dlopen(sdl2Library, RTLD_NOW | RTLD_NOLOAD);
    const auto initSubSystem =
        sdl2 ? reinterpret_cast<int (*)(Uint32)>(dlsym(sdl2, "SDL_InitSubSystem")) : nullptr;
    const auto attachVirtual = sdl2 ? reinterpret_cast<int (*)(int, int, int, int)>(
                                          dlsym(sdl2, "SDL_JoystickAttachVirtual"))
                                    : nullptr;
    if (initSubSystem == nullptr || attachVirtual == nullptr ||
        initSubSystem(sdl2InitJoystick | sdl2InitGameController) != 0) {
        std::fprintf(stderr, "SDL 2's virtual pads are not to be had\n");
        return 1;
    }
    attachVirtual(sdl2JoystickTypeGameController, 6, 15, 0);
    attachVirtual(sdl2JoystickTypeGameController, 6, 15, 0);

    char name[] = "/tmp/sternregen-pad-scan-XXXXXX";
    const std::filesystem::path folder = mkdtemp(name);
    watchPadFolder(folder.c_str());
    // The desktop's binding, without a cap so that nothing waits.
    SdlBindingParts parts;
    parts.maxFps = 0;
    parts.padPlugWatch = padDeviceAppeared;
    installPlatform(setUpSdlBinding(parts));

    timedFrame(); // the first drain takes the first list
    // Filled in before the count starts: its own memory is not the pads'.
    std::vector<double> quiet(quietFrames, 0.0);
    const long residentBefore = residentKb();
    const int scansBefore = padScans();
    for (double& drainUs : quiet) {
        drainUs = timedFrame();
    }
    const long residentAfter = residentKb();
    const int quietScans = padScans() - scansBefore;

    // One device plugged in: the list is taken in the flip after it has settled.
    std::ofstream(folder / "event0").put('\0');
    double scanUs = 0;
    int framesToScan = 0;
    while (framesToScan < 120 && padScans() == scansBefore + quietScans) {
        ++framesToScan;
        drainEvents();
        const auto start = std::chrono::steady_clock::now();
        flipScreen(SDL_GetVideoSurface());
        scanUs = microsecondsSince(start);
    }
    std::filesystem::remove_all(folder);

    std::sort(quiet.begin(), quiet.end());
    std::printf("pads found: %d\n", SDL_NumJoysticks());
    std::printf("quiet drain: median %.1f us, largest %.1f us (%zu drains)\n",
                quiet[quiet.size() / 2], quiet.back(), quiet.size());
    std::printf("lists taken in %d quiet frames: %d; resident memory %+ld kB\n", quietFrames,
                quietScans, residentAfter - residentBefore);
    std::printf("lists taken after a device appeared: %d, in the flip of frame %d, of %.0f us\n",
                padScans() - scansBefore - quietScans, framesToScan, scanUs);
    return 0;
}
