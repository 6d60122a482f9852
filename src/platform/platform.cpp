#include "platform/platform.h"

namespace {

Platform current{};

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
void holdScreenSaver(bool hold) {
    if (current.holdScreenSaver != nullptr) {
        current.holdScreenSaver(hold);
    }
}
