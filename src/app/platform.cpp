#include "app/platform.h"

#include <chrono>

namespace {

const auto processStart = std::chrono::steady_clock::now();

std::int32_t sdlReadClockMs() {
    const auto elapsed = std::chrono::steady_clock::now() - processStart;
    return static_cast<std::int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

bool sdlDrainEvents() {
    bool quitRequested = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            quitRequested = true;
        }
    }
    return quitRequested;
}

const Uint8* sdlHeldKeys() {
    return SDL_GetKeyState(nullptr);
}

void sdlDelayMs(std::uint32_t ms) {
    SDL_Delay(ms);
}

void sdlFlipScreen(SDL_Surface* screen) {
    SDL_Flip(screen);
}

const Platform sdlBinding{sdlReadClockMs, sdlDrainEvents, sdlHeldKeys, sdlDelayMs, sdlFlipScreen};

Platform current = sdlBinding;

} // namespace

const Platform& sdlPlatform() {
    return sdlBinding;
}

void setPlatform(const Platform& platform) {
    current = platform;
}

std::int32_t readClockMs() {
    return current.readClockMs();
}
bool drainEvents() {
    return current.drainEvents();
}
const Uint8* heldKeys() {
    return current.heldKeys();
}
void delayMs(std::uint32_t ms) {
    current.delayMs(ms);
}
void flipScreen(SDL_Surface* screen) {
    current.flipScreen(screen);
}
