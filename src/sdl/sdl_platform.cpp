#include "sdl/sdl_platform.h"

#include "draw/display.h"
#include "draw/display_mode.h"
#include "platform/wrapping_ms.h"
#include "policy/focus_watch.h"
#include "policy/toggle_keys.h"
#include "sdl/sound.h"
#include "sdl/termination.h"

#include <chrono>
#include <thread>

namespace {

const auto processStart = std::chrono::steady_clock::now();

// The one steady clock of the binding: the game's milliseconds, the focus watch's and the frame
// cap's microseconds all count from the process's start.
std::int64_t steadyNowUs() {
    const auto elapsed = std::chrono::steady_clock::now() - processStart;
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
}

std::int64_t steadyNowMs() {
    return steadyNowUs() / 1000;
}

std::int32_t sdlReadClockMs() {
    // The 64-bit count wraps into the 32-bit counter the game reads, modulo 2^32.
    return wrappedMs(steadyNowMs());
}

// The player leaving the window. What the game's own openings and switches of the display do
// to the focus is not the player's doing; the watch learns of them from the display's count.
FocusWatch focusWatch;
int displayChangesSeen = 0;

void noteDisplayChangesByGame() {
    if (displayChangesByGame() != displayChangesSeen) {
        displayChangesSeen = displayChangesByGame();
        displayChangedByGame(focusWatch, steadyNowMs());
    }
}

DrainedEvents sdlDrainEvents() {
    endIfTerminated();
    noteDisplayChangesByGame();
    DrainedEvents drained;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            drained.quitRequested = true;
        }
        if (focusLostBy(focusWatch, event, steadyNowMs())) {
            drained.focusLost = true;
        }
        if (isDisplayModeToggle(event)) {
            toggleDisplayMode();
            noteDisplayChangesByGame();
        }
        if (isSoundToggle(event)) {
            toggleSound();
        }
    }
    foldPadsIntoKeys();
    return drained;
}

const Uint8* sdlHeldKeys() {
    return heldKeysWithPads();
}

void sdlDelayMs(std::uint32_t ms) {
    sleepUnlessTerminated(ms);
}

void steadySleepUs(std::int64_t us) {
    std::this_thread::sleep_for(std::chrono::microseconds(us));
}

FrameCap frameCap = makeFrameCap(defaultMaxFps);
PacingClock pacing{steadyNowUs, steadySleepUs};
void (*afterFlip)() = nullptr;
// Set while the cap is to follow the display, whose rate is known once a frame has been shown.
int (*capRefreshHz)() = nullptr;

void sdlFlipScreen(SDL_Surface* screen) {
    SDL_Flip(screen);
    if (afterFlip != nullptr) {
        afterFlip();
    }
    if (capRefreshHz != nullptr) {
        frameCap = makeFrameCap(displayPacedFps(capRefreshHz()));
        capRefreshHz = nullptr;
    }
    scanPadsIfPlugged();
    waitForNextFrame(frameCap, pacing);
}

Platform sdlMembers() {
    Platform members{};
    members.readClockMs = sdlReadClockMs;
    members.drainEvents = sdlDrainEvents;
    members.heldKeys = sdlHeldKeys;
    members.delayMs = sdlDelayMs;
    members.flipScreen = sdlFlipScreen;
    members.playSound = playLoadedSound;
    return members;
}

Platform binding = sdlMembers();

} // namespace

const Platform& setUpSdlBinding(const SdlBindingParts& parts) {
    usePadReader(parts.readPads);
    usePadPlugWatch(parts.padPlugWatch);
    setSoundSwitchedHook(parts.soundSwitched);
    watchDisplay(parts.checkDisplay);
    frameCap = makeFrameCap(parts.maxFps);
    capRefreshHz = parts.maxFps == 0 ? parts.refreshHz : nullptr;
    pacing = parts.pacing.nowUs != nullptr ? parts.pacing : PacingClock{steadyNowUs, steadySleepUs};
    afterFlip = parts.afterFlip;
    binding.prepareDisplay = parts.prepareDisplay;
    binding.displayOpened = parts.displayOpened;
    setWindowPlacer(parts.placeWindow);
    binding.holdScreenSaver = parts.holdScreenSaver;
    return binding;
}

const Platform& sdlPlatform() {
    return binding;
}
