#include "replay/recorder.h"

#include "replay/drain_coding.h"

#include "platform/platform.h"
#include "platform/wrapping_ms.h"

#include <ctime>

namespace {

struct Recorder {
    RecordingSetup setup;
    Platform inner{};
    BindingLevel level;
    bool inGame = false;
    Replay replay;
    DrainCollector collector;
};

Recorder recorder;

// One line per member that hands the game something: what came back is kept while a game runs.
std::int32_t recordedReadClockMs() {
    const std::int32_t reading = recorder.inner.readClockMs();
    if (recorder.inGame) {
        collectClockReading(recorder.collector, reading);
    }
    return reading;
}

DrainedEvents recordedDrainEvents() {
    const DrainedEvents drained = recorder.inner.drainEvents();
    if (recorder.inGame) {
        appendDrain(recorder.replay.readings,
                    collectDrain(recorder.collector, drained, recorder.inner.heldKeys()));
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
    recorder.collector = DrainCollector{};
    recorder.inGame = true;
    if (recorder.inner.gameBegins != nullptr) {
        recorder.inner.gameBegins(mode);
    }
}

void recordedGameEnds(const GameOutcome& outcome) {
    Replay& replay = recorder.replay;
    recorder.inGame = false;
    appendDrain(replay.readings, collectRest(recorder.collector));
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
