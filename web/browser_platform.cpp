#include "browser_platform.h"

#include "browser_pads.h"
#include "platform/console.h"
#include "policy/frame_cap.h"
#include "sdl/sdl_platform.h"
#include "sound_control.h"

#include <emscripten.h>

#include <cmath>
#include <cstdlib>

// The page shows what the game drew only when the program yields; this resumes it at the next
// animation frame, once the canvas has been shown (animation_frame.js).
extern "C" void sternregen_wait_for_animation_frame();
// How long the page has been hidden since the program started, in milliseconds.
extern "C" double sternregen_hidden_ms();
// Whether the player has left the page (its window lost the focus, its tab hidden) since the
// last call.
extern "C" bool sternregen_take_page_left();

namespace {

const double programStartMs = emscripten_get_now();

// The game's time: the page's, less the time it was hidden, so that the game's timers stand
// still with the page and go on where they stopped.
double gameNowMs() {
    return emscripten_get_now() - programStartMs - sternregen_hidden_ms();
}

// The page's main thread is the program's: while the program runs without yielding, the page
// can neither draw nor take an event (not even the one that says it is shown again, which the
// game's clock waits for). A wait that only reads the clock, as the one after the credits does,
// yields to the page between readings once this long has passed since it last did: short
// enough that a phone, some four times slower, still holds the page under the 50 ms of a long
// task.
constexpr double longestTurnMs = 10;
double lastYieldMs = emscripten_get_now();

void sleepMs(unsigned ms) {
    emscripten_sleep(ms);
    lastYieldMs = emscripten_get_now();
}

// SDL's emulation reports the page's focus in events that SDL 1.2 does not know; the page tells
// it instead.
DrainedEvents browserDrainEvents() {
    DrainedEvents drained = sdlPlatform().drainEvents();
    drained.focusLost = drained.focusLost || sternregen_take_page_left();
    return drained;
}

std::int32_t browserReadClockMs() {
    if (emscripten_get_now() - lastYieldMs >= longestTurnMs) {
        sleepMs(0);
    }
    return static_cast<std::int32_t>(gameNowMs());
}

// A pause lasts its length in the game's time, so hiding the page lengthens it.
void browserDelayMs(std::uint32_t ms) {
    const double end = gameNowMs() + ms;
    for (double left = ms; left > 0; left = end - gameNowMs()) {
        sleepMs(static_cast<unsigned>(std::ceil(left)));
    }
}

std::int64_t browserNowUs() {
    return static_cast<std::int64_t>(gameNowMs() * 1000.0);
}

void browserSleepUs(std::int64_t us) {
    // Rounded up: waking early would let a fast display run ahead of the cap.
    sleepMs(static_cast<unsigned>((us + 999) / 1000));
}

void showCanvas() {
    sternregen_wait_for_animation_frame();
    lastYieldMs = emscripten_get_now();
}

// Fast, a frame is not held back to the next animation frame: the page yields only now and
// then, to show where the replay stands and to keep the tab alive.
constexpr int framesPerYield = 30;

void yieldNowAndThen() {
    static int flips = 0;
    if (++flips % framesPerYield == 0) {
        sleepMs(0);
    }
}

} // namespace

Platform browserPlatform(bool unpaced) {
    SdlBindingParts parts;
    parts.readPads = readBrowserPads;
    // The browser lets the page's audio start at the first key press or click; the mute button
    // shows the state.
    parts.soundSwitched = showSoundSwitched;
    parts.pacing = PacingClock{browserNowUs, browserSleepUs};
    if (unpaced) {
        parts.maxFps = 0;
        parts.afterFlip = yieldNowAndThen;
    } else {
        // The desktop's cap, set the same way: ?maxfps=N on the page's address stands for the
        // variable.
        std::string warning;
        parts.maxFps = maxFpsSetting(std::getenv("STERNREGEN_MAX_FPS"), warning);
        if (!warning.empty()) {
            writeStandardError(warning + "\n");
        }
        parts.afterFlip = showCanvas;
    }
    Platform binding = setUpSdlBinding(parts);
    binding.readClockMs = browserReadClockMs;
    binding.drainEvents = browserDrainEvents;
    binding.delayMs = browserDelayMs;
    return binding;
}
