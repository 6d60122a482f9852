#include "platform/platform.h"

#include "platform/errors.h"

#include <string>

namespace {

// More wrappers than this at once is a wrapper pushed and never popped.
constexpr int maxDepth = 8;

// levels[0] is the base; current is a copy of the top, which every call reaches. One stack per
// thread: an online match's tests play both sides' games in one process, each on a thread of
// its own (one at a time), each with its own bindings.
thread_local Platform levels[maxDepth + 1]{};
thread_local int depth = 0;
thread_local Platform current{};

} // namespace

void installPlatform(const Platform& platform) {
    if (depth != 0) {
        fatalError("A base binding was installed under a pushed wrapper: ",
                   (std::to_string(depth) + " wrapper(s) still pushed").c_str());
    }
    levels[0] = platform;
    current = platform;
}

const Platform& installedPlatform() {
    return current;
}

BindingLevel pushBinding(const Platform& wrapper) {
    if (depth == maxDepth) {
        fatalError("A binding was pushed too deep: ",
                   (std::to_string(maxDepth) + " wrappers are already pushed").c_str());
    }
    levels[++depth] = wrapper;
    current = wrapper;
    return BindingLevel{depth};
}

void popBinding(BindingLevel level) {
    if (level.depth != depth || depth == 0) {
        fatalError("A binding was popped out of order: ",
                   ("it was pushed at level " + std::to_string(level.depth) + ", the top is " +
                    std::to_string(depth))
                       .c_str());
    }
    levels[depth] = Platform{};
    current = levels[--depth];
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
