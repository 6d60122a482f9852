/*
 * Plays a Script to the game in place of real input, time, sound and display. The constructor
 * resets one shared state, loads the script into it and pushes a binding of plain functions, which
 * the destructor pops. Those functions move a virtual clock, work out which keys and events are
 * due by it, and record what the game did for the test to read back. Because the state is shared,
 * two of these objects must not be alive at once.
 */
#include "support/scripted_platform.h"

#include "platform/wrapping_ms.h"
#include "policy/frame_cap.h"

#include <algorithm>
#include <array>

namespace {

struct State {
    Script script;
    std::int64_t nowUs = 0; // finer than the game's clock, for the frame cap's sleeps
    FrameCap frameCap;
    int flips = 0;
    int clockReads = 0;
    // Index of the first quit moment not yet delivered; nextFocusLoss does the same for its list.
    std::size_t nextQuit = 0;
    std::size_t nextFocusLoss = 0;
    std::vector<std::uint32_t> pauses;
    std::vector<Cue> cues;
    bool screenSaverHeld = false;
    std::vector<bool> screenSaverHeldAtFlips;
    std::array<Uint8, SDLK_LAST> keyTable{};
    PadFold padFold;
    BindingLevel level; // popped when the script ends
};

State state;

std::int32_t virtualNowMs() {
    return wrappedMs(state.nowUs / 1000);
}

void advanceMs(std::int32_t ms) {
    state.nowUs += std::int64_t{ms} * 1000;
}

std::int64_t virtualNowUs() {
    return state.nowUs;
}

void virtualSleepUs(std::int64_t us) {
    state.nowUs += us;
}

std::int32_t scriptedReadClockMs() {
    ++state.clockReads;
    if (state.script.onClockRead) {
        state.script.onClockRead();
    }
    const std::int32_t reading = virtualNowMs();
    // The cost is charged after the reading: from 1000 at a cost of 1, two calls return 1000 and
    // 1001.
    advanceMs(state.script.clockReadCostMs);
    return reading;
}

// Whether a moment of the sorted list has come since the last drain.
bool delivered(const std::vector<std::int32_t>& moments, std::size_t& next) {
    bool any = false;
    // Moments that fell due together merge into one event: with quits at 1005 and 1008, a drain at
    // 1010 reports a single request and passes both.
    while (next < moments.size() && moments[next] <= virtualNowMs()) {
        any = true;
        ++next;
    }
    return any;
}

DrainedEvents scriptedDrainEvents() {
    state.keyTable.fill(0);
    for (const KeyHold& hold : state.script.keys) {
        if (hold.fromMs <= virtualNowMs() && virtualNowMs() < hold.untilMs) {
            state.keyTable[hold.key] = 1;
        }
    }
    if (state.script.pads) {
        // foldPads writes into keyTable, so it reads the keys from a copy; padFold stays in the
        // state to carry over from one drain to the next.
        const std::array<Uint8, SDLK_LAST> keyboard = state.keyTable;
        foldPads(keyboard.data(), state.script.pads(virtualNowMs()), state.padFold,
                 state.keyTable.data());
    }
    if (state.script.onDrain) {
        state.script.onDrain(virtualNowMs(), state.keyTable.data());
    }
    DrainedEvents drained;
    drained.quitRequested = delivered(state.script.quitRequests, state.nextQuit);
    drained.focusLost = delivered(state.script.focusLosses, state.nextFocusLoss);
    return drained;
}

const Uint8* scriptedHeldKeys() {
    return state.keyTable.data();
}

void scriptedDelayMs(std::uint32_t ms) {
    state.pauses.push_back(ms);
    advanceMs(static_cast<std::int32_t>(ms));
}

void scriptedFlipScreen(SDL_Surface* screen) {
    ++state.flips;
    state.screenSaverHeldAtFlips.push_back(state.screenSaverHeld);
    if (state.script.onFlip) {
        state.script.onFlip(screen);
    }
    advanceMs(state.script.flipCostMs);
    // The cap gets the virtual clock, after the flip's cost is added, so its sleep takes no real
    // time.
    waitForNextFrame(state.frameCap, PacingClock{virtualNowUs, virtualSleepUs});
}

void scriptedPlaySound(SoundEffect effect) {
    state.cues.push_back(Cue{state.flips, effect});
    if (state.script.onSound) {
        state.script.onSound(effect);
    }
}

void scriptedPrepareDisplay() {
    if (state.script.onPrepareDisplay) {
        state.script.onPrepareDisplay();
    }
}

void scriptedHoldScreenSaver(bool hold) {
    state.screenSaverHeld = hold;
}

} // namespace

ScriptedPlatform::ScriptedPlatform(Script script) {
    state = State{};
    // delivered walks a list with one index and stops at the first later moment, so the lists must
    // be sorted.
    std::sort(script.quitRequests.begin(), script.quitRequests.end());
    std::sort(script.focusLosses.begin(), script.focusLosses.end());
    state.nowUs = std::int64_t{script.startMs} * 1000;
    state.frameCap = makeFrameCap(script.maxFps);
    // Moved last, since the lines above still read from script.
    state.script = std::move(script);
    Platform binding{};
    binding.readClockMs = scriptedReadClockMs;
    binding.drainEvents = scriptedDrainEvents;
    binding.heldKeys = scriptedHeldKeys;
    binding.delayMs = scriptedDelayMs;
    binding.flipScreen = scriptedFlipScreen;
    binding.playSound = scriptedPlaySound;
    binding.prepareDisplay = scriptedPrepareDisplay;
    binding.holdScreenSaver = scriptedHoldScreenSaver;
    state.level = pushBinding(binding);
}

ScriptedPlatform::~ScriptedPlatform() {
    popBinding(state.level);
}

std::int32_t ScriptedPlatform::nowMs() const {
    return virtualNowMs();
}
int ScriptedPlatform::flips() const {
    return state.flips;
}
int ScriptedPlatform::clockReads() const {
    return state.clockReads;
}
const std::vector<std::uint32_t>& ScriptedPlatform::pauses() const {
    return state.pauses;
}
const std::vector<Cue>& ScriptedPlatform::cues() const {
    return state.cues;
}
const std::vector<bool>& ScriptedPlatform::screenSaverHeldAtFlips() const {
    return state.screenSaverHeldAtFlips;
}
