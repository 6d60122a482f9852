#include "support/scripted_platform.h"

#include <algorithm>
#include <array>

namespace {

struct State {
    Script script;
    std::int32_t now = 0;
    int flips = 0;
    int clockReads = 0;
    std::size_t nextQuit = 0;
    std::vector<std::uint32_t> pauses;
    std::array<Uint8, SDLK_LAST> keyTable{};
};

State state;

std::int32_t scriptedReadClockMs() {
    ++state.clockReads;
    if (state.script.onClockRead) {
        state.script.onClockRead();
    }
    const std::int32_t reading = state.now;
    state.now += state.script.clockReadCostMs;
    return reading;
}

bool scriptedDrainEvents() {
    state.keyTable.fill(0);
    for (const KeyHold& hold : state.script.keys) {
        if (hold.fromMs <= state.now && state.now < hold.untilMs) {
            state.keyTable[hold.key] = 1;
        }
    }
    if (state.script.onDrain) {
        state.script.onDrain(state.now, state.keyTable.data());
    }
    bool quitRequested = false;
    const auto& quits = state.script.quitRequests;
    while (state.nextQuit < quits.size() && quits[state.nextQuit] <= state.now) {
        quitRequested = true;
        ++state.nextQuit;
    }
    return quitRequested;
}

const Uint8* scriptedHeldKeys() {
    return state.keyTable.data();
}

void scriptedDelayMs(std::uint32_t ms) {
    state.pauses.push_back(ms);
    state.now += static_cast<std::int32_t>(ms);
}

void scriptedFlipScreen(SDL_Surface* screen) {
    ++state.flips;
    if (state.script.onFlip) {
        state.script.onFlip(screen);
    }
    state.now += state.script.flipCostMs;
}

} // namespace

ScriptedPlatform::ScriptedPlatform(Script script) {
    state = State{};
    std::sort(script.quitRequests.begin(), script.quitRequests.end());
    state.now = script.startMs;
    state.script = std::move(script);
    setPlatform(Platform{scriptedReadClockMs, scriptedDrainEvents, scriptedHeldKeys,
                         scriptedDelayMs, scriptedFlipScreen});
}

ScriptedPlatform::~ScriptedPlatform() {
    setPlatform(sdlPlatform());
}

std::int32_t ScriptedPlatform::nowMs() const {
    return state.now;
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
