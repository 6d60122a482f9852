#include "replay/replayer.h"

#include "replay/drain_coding.h"

#include "platform/console.h"
#include "platform/platform.h"
#include "platform/wrapping_ms.h"

#include <array>
#include <string>

namespace {

// What a reading past the recorded ones gives: a frame's time on, so the game moves to its end.
constexpr std::int32_t frameAfterTheLastMs = 16;

struct Player {
    Platform inner{};
    BindingLevel level;
    Replay replay;
    bool fast = false;
    ReadingsCursor cursor;
    std::array<Uint8, SDLK_LAST> keys{};
    bool paced = false; // the first reading has set the two clocks against each other
    std::int32_t wallStartMs = 0;
    std::int32_t recordedStartMs = 0;
    bool stopped = false;
    ReplayEnd end;
};

Player player;

bool waiting() {
    return !player.fast && !player.stopped;
}

void keepPace(std::int32_t reading) {
    if (!player.paced) {
        player.paced = true;
        player.wallStartMs = player.inner.readClockMs();
        player.recordedStartMs = reading;
        return;
    }
    const std::int32_t due = msBetween(player.recordedStartMs, reading);
    for (std::int32_t passed = msBetween(player.wallStartMs, player.inner.readClockMs());
         passed < due && waiting();
         passed = msBetween(player.wallStartMs, player.inner.readClockMs())) {
        player.inner.delayMs(static_cast<std::uint32_t>(due - passed));
    }
}

std::int32_t replayedReadClockMs() {
    std::int32_t reading = 0;
    if (!nextClockReading(player.replay.readings, player.cursor, reading)) {
        const std::vector<std::int32_t>& clock = player.replay.readings.clock;
        player.end.wentDifferently = true;
        return (clock.empty() ? 0 : clock.back()) + frameAfterTheLastMs;
    }
    if (waiting()) {
        keepPace(reading);
    }
    return reading;
}

DrainedEvents replayedDrainEvents() {
    // The viewer's own events: the window's close button and the keys that end a replay. The
    // viewer's focus is not the recorded player's, and pauses nothing.
    const bool viewerQuit = player.inner.drainEvents().quitRequested;
    const Uint8* viewerKeys = player.inner.heldKeys();
    if (viewerQuit || viewerKeys[SDLK_ESCAPE] || viewerKeys[SDLK_3]) {
        player.stopped = true;
        player.end.endedEarly = true;
    }
    DrainedEvents drained;
    DrainReadings unit;
    if (!nextDrain(player.replay.readings, player.cursor, unit)) {
        player.end.wentDifferently = true;
        drained.quitRequested = true;
        return drained;
    }
    applyKeyChanges(player.keys, unit.changedKeys);
    drained.quitRequested = unit.quitRequested || player.stopped;
    drained.focusLost = unit.focusLost;
    return drained;
}

const Uint8* replayedHeldKeys() {
    return player.keys.data();
}

void replayedDelayMs(std::uint32_t ms) {
    if (waiting()) {
        player.inner.delayMs(ms);
    }
}

void replayedFlipScreen(SDL_Surface* screen) {
    ++player.end.frames;
    player.inner.flipScreen(screen);
}

void replayedGameBegins(GameMode mode) {
    if (player.inner.gameBegins != nullptr) {
        player.inner.gameBegins(mode);
    }
}

void tracedFrameDone(const std::int32_t* state, int count) {
    if (player.inner.frameDone != nullptr) {
        player.inner.frameDone(state, count);
    }
    std::string line = "frame " + std::to_string(player.end.frames);
    for (int i = 0; i < count; ++i) {
        line += ' ' + std::to_string(state[i]);
    }
    writeStandardOutput(line + '\n');
}

void replayedGameEnds(const GameOutcome& outcome) {
    player.end.outcome = outcome;
    if (player.inner.gameEnds != nullptr) {
        player.inner.gameEnds(outcome);
    }
}

std::string outcomeText(const GameOutcome& outcome) {
    return std::to_string(outcome.score1) + ":" + std::to_string(outcome.score2) + " winner " +
           std::to_string(outcome.winner);
}

// Every member of the seam is either kept here, when it hands the game something, or passed
// through as it is (the steps around the display's first opening, the screen saver's switch).
// A new member must be placed in one or the other before this holds again.
static_assert(sizeof(Platform) == 12 * sizeof(void (*)()),
              "a new seam member: record it or pass it");

} // namespace

void startReplay(const Replay& replay, bool fast, bool trace) {
    player = Player{};
    player.inner = installedPlatform();
    player.replay = replay;
    player.fast = fast;
    Platform binding = player.inner;
    binding.readClockMs = replayedReadClockMs;
    binding.drainEvents = replayedDrainEvents;
    binding.heldKeys = replayedHeldKeys;
    binding.delayMs = replayedDelayMs;
    binding.flipScreen = replayedFlipScreen;
    // Fast, a replay is a benchmark: its effects would only pile up.
    binding.playSound = fast ? nullptr : player.inner.playSound;
    binding.gameBegins = replayedGameBegins;
    binding.gameEnds = replayedGameEnds;
    if (trace) {
        binding.frameDone = tracedFrameDone;
    }
    player.level = pushBinding(binding);
}

ReplayEnd stopReplay() {
    popBinding(player.level);
    ReplayEnd end = player.end;
    if (!end.endedEarly) {
        const Readings& readings = player.replay.readings;
        const GameOutcome& recorded = player.replay.outcome;
        end.wentDifferently =
            end.wentDifferently || player.cursor.clockAt != readings.clock.size() ||
            player.cursor.drainAt != readings.quits.size() || end.outcome.mode != recorded.mode ||
            end.outcome.score1 != recorded.score1 || end.outcome.score2 != recorded.score2 ||
            end.outcome.winner != recorded.winner;
        if (end.wentDifferently) {
            end.howItWent = "it took " + std::to_string(player.cursor.clockAt) + " of " +
                            std::to_string(readings.clock.size()) + " clock readings and " +
                            std::to_string(player.cursor.drainAt) + " of " +
                            std::to_string(readings.quits.size()) + " drains, and ended " +
                            outcomeText(end.outcome) + ", not " + outcomeText(recorded);
        }
    }
    player = Player{};
    return end;
}
