#include "replay/recorder.h"

#include "replay/key_numbering.h"

#include "platform/platform.h"
#include "platform/wrapping_ms.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>

namespace {

struct Recorder {
    RecordingSetup setup;
    Platform inner{};
    BindingLevel level;
    bool inGame = false;
    Replay replay;
    std::array<Uint8, SDLK_LAST> lastKeys{};
};

Recorder recorder;

void noteKeys(const Uint8* keys) {
    KeyChanges& changes = recorder.replay.readings.keys;
    std::array<Uint8, SDLK_LAST>& last = recorder.lastKeys;
    // Most drains change nothing: one comparison of the whole table.
    if (std::memcmp(keys, last.data(), last.size()) == 0) {
        changes.counts.push_back(0);
        return;
    }
    const std::size_t first = changes.keys.size();
    for (int key = 0; key < SDLK_LAST; ++key) {
        // Kept as 0 and 1: a table whose keys read other than 1 when held compares unequal
        // each time, and costs only this loop.
        const Uint8 held = keys[key] != 0;
        const int replayKey = held != last[key] ? replayKeyOf(key) : -1;
        if (replayKey >= 0) {
            changes.keys.push_back(static_cast<std::uint16_t>(replayKey));
        }
        last[key] = held;
    }
    // Ascending in the replay's numbering, which need not follow this build's.
    std::sort(changes.keys.begin() + static_cast<std::ptrdiff_t>(first), changes.keys.end());
    changes.counts.push_back(static_cast<std::uint16_t>(changes.keys.size() - first));
}

// One line per member that hands the game something: what came back is kept while a game runs.
std::int32_t recordedReadClockMs() {
    const std::int32_t reading = recorder.inner.readClockMs();
    if (recorder.inGame) {
        recorder.replay.readings.clock.push_back(reading);
    }
    return reading;
}

DrainedEvents recordedDrainEvents() {
    const DrainedEvents drained = recorder.inner.drainEvents();
    if (recorder.inGame) {
        recorder.replay.readings.quits.push_back(drained.quitRequested);
        recorder.replay.readings.focusLosses.push_back(drained.focusLost);
        noteKeys(recorder.inner.heldKeys());
    }
    return drained;
}

std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

void recordedGameBegins(GameMode mode) {
    Replay& replay = recorder.replay;
    replay = Replay{};
    replay.gameVersion = recorder.setup.gameVersion;
    replay.build = recorder.setup.build;
    replay.date = utcNow();
    replay.outcome.mode = mode;
    replay.sprites = currentSpriteDigests(recorder.setup.dataFolder);
    recorder.lastKeys.fill(0);
    recorder.inGame = true;
    if (recorder.inner.gameBegins != nullptr) {
        recorder.inner.gameBegins(mode);
    }
}

void recordedGameEnds(const GameOutcome& outcome) {
    Replay& replay = recorder.replay;
    recorder.inGame = false;
    replay.outcome = outcome;
    const std::vector<std::int32_t>& clock = replay.readings.clock;
    replay.lengthMs = clock.empty() ? 0 : msBetween(clock.front(), clock.back());
    if (recorder.setup.onGame != nullptr) {
        recorder.setup.onGame(replay);
    }
    replay = Replay{};
    if (recorder.inner.gameEnds != nullptr) {
        recorder.inner.gameEnds(outcome);
    }
}

// Every member of the seam is either kept here, when it hands the game something, or passed
// through as it is (the steps around the display's first opening, the screen saver's switch).
// A new member must be placed in one or the other before this holds again.
static_assert(sizeof(Platform) == 12 * sizeof(void (*)()),
              "a new seam member: record it or pass it");

} // namespace

void startRecording(const RecordingSetup& setup) {
    recorder = Recorder{};
    recorder.setup = setup;
    recorder.inner = installedPlatform();
    Platform wrapped = recorder.inner;
    wrapped.readClockMs = recordedReadClockMs;
    wrapped.drainEvents = recordedDrainEvents;
    wrapped.gameBegins = recordedGameBegins;
    wrapped.gameEnds = recordedGameEnds;
    recorder.level = pushBinding(wrapped);
}

void stopRecording() {
    popBinding(recorder.level);
    recorder = Recorder{};
}
