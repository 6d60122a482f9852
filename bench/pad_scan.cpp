// What the pads cost the SDL binding's drain of the event queue: a drain reads the pads it
// knows, and after two seconds of pads lying still it takes SDL's list of pads afresh, which
// stops and starts the joystick subsystem. Runs the real binding on the dummy video driver with
// whatever pads the machine has; prints the drain times.
#include "draw/display.h"
#include "sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 0);
    SDL_Init(SDL_INIT_NOPARACHUTE);
    openDisplay();
    // Ten fresh lists; the first drain starts the subsystem.
    constexpr int drains = 1201;
    std::vector<double> microseconds;
    for (int i = 0; i < drains; ++i) {
        const auto start = std::chrono::steady_clock::now();
        sdlPlatform().drainEvents();
        microseconds.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::vector<double> fresh;
    std::vector<double> plain;
    for (int i = 0; i < drains; ++i) {
        (i % 120 == 0 ? fresh : plain).push_back(microseconds[i]);
    }
    std::sort(fresh.begin(), fresh.end());
    std::sort(plain.begin(), plain.end());
    std::printf("pads found: %d\n", SDL_NumJoysticks());
    std::printf("drain: median %.1f us, largest %.1f us (%zu drains)\n", plain[plain.size() / 2],
                plain.back(), plain.size());
    std::printf("drain with a fresh list: median %.0f us, largest %.0f us (%zu drains)\n",
                fresh[fresh.size() / 2], fresh.back(), fresh.size());
    return 0;
}
