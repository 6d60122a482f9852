/*
 * Sends the game's clock, event, key, delay, flip and sound calls through the function table
 * current, which starts as the SDL binding and is replaced whole by setPlatform. The frame cap and
 * the screen saver switch are state of the SDL binding's own functions, so setting them matters
 * only to a table that uses those functions.
 */
#include "app/platform.h"

#include "app/display_mode.h"
#include "app/frame_cap.h"
#include "app/sdl_pads.h"
#include "app/sound.h"
#include "app/termination.h"
#include "playfield/wrapping_ms.h"

#include <chrono>
#include <thread>

namespace {

// Both the millisecond clock and the frame cap's microsecond clock count from this instant.
const auto processStart = std::chrono::steady_clock::now();

std::int32_t sdlReadClockMs() {
    const auto elapsed = std::chrono::steady_clock::now() - processStart;
    // The 64-bit count wraps into the 32-bit counter the game reads, modulo 2^32.
    return wrappedMs(static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
}

bool sdlDrainEvents() {
    endIfTerminated();
    bool quitRequested = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // A quit request does not end the loop: the queue is still emptied, so a key press behind
        // it takes effect.
        if (event.type == SDL_QUIT) {
            quitRequested = true;
        }
        if (isDisplayModeToggle(event)) {
            toggleDisplayMode();
        }
        toggleSoundOnKey(event);
    }
    foldPadsIntoKeys();
    return quitRequested;
}

const Uint8* sdlHeldKeys() {
    return heldKeysWithPads();
}

void sdlDelayMs(std::uint32_t ms) {
    sleepUnlessTerminated(ms);
}

std::int64_t steadyNowUs() {
    const auto elapsed = std::chrono::steady_clock::now() - processStart;
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
}

void steadySleepUs(std::int64_t us) {
    std::this_thread::sleep_for(std::chrono::microseconds(us));
}

FrameCap frameCap = makeFrameCap(defaultMaxFps);

void sdlFlipScreen(SDL_Surface* screen) {
    SDL_Flip(screen);
    // The wait comes after the flip, so time that the flip itself spent waiting for the display
    // counts towards the frame's period.
    waitForNextFrame(frameCap, PacingClock{steadyNowUs, steadySleepUs});
}

void (*screenSaverSwitch)(bool hold) = nullptr;

void sdlHoldScreenSaver(bool hold) {
    if (screenSaverSwitch != nullptr) {
        screenSaverSwitch(hold);
    }
}

const Platform sdlBinding{sdlReadClockMs, sdlDrainEvents,  sdlHeldKeys,       sdlDelayMs,
                          sdlFlipScreen,  playLoadedSound, sdlHoldScreenSaver};

// A copy, so setPlatform leaves the binding that sdlPlatform returns unchanged.
Platform current = sdlBinding;

} // namespace

const Platform& sdlPlatform() {
    return sdlBinding;
}

void setFrameRateCap(int maxFps) {
    frameCap = makeFrameCap(maxFps);
}

void setScreenSaverSwitch(void (*switchScreenSaver)(bool hold)) {
    screenSaverSwitch = switchScreenSaver;
}

// Only playSound and holdScreenSaver may be null in the table; the other entries are called
// unchecked.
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
void playSound(SoundEffect effect) {
    if (current.playSound != nullptr) {
        current.playSound(effect);
    }
}
void holdScreenSaver(bool hold) {
    if (current.holdScreenSaver != nullptr) {
        current.holdScreenSaver(hold);
    }
}
