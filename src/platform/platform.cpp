#include "platform/platform.h"

namespace {

// One per thread: an online match's tests play both sides' games in one process, each on a
// thread of its own (one at a time), each with its own binding.
thread_local Platform current{};

} // namespace

void installPlatform(const Platform& platform) {
    current = platform;
}

const Platform& installedPlatform() {
    return current;
}

std::int32_t readClockMs() {
    return current.readClockMs();
}
DrainedEvents drainEvents() {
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
void prepareDisplay() {
    if (current.prepareDisplay != nullptr) {
        current.prepareDisplay();
    }
}
void displayOpened() {
    if (current.displayOpened != nullptr) {
        current.displayOpened();
    }
}
void gameBegins(GameMode mode) {
    if (current.gameBegins != nullptr) {
        current.gameBegins(mode);
    }
}
void gameEnds(const GameOutcome& outcome) {
    if (current.gameEnds != nullptr) {
        current.gameEnds(outcome);
    }
}
void frameDone(const std::int32_t* state, int count) {
    if (current.frameDone != nullptr) {
        current.frameDone(state, count);
    }
}
void holdScreenSaver(bool hold) {
    if (current.holdScreenSaver != nullptr) {
        current.holdScreenSaver(hold);
    }
}
