/*
 * Puts a layer over the installed platform that passes calls on to the one below and notes the
 * results in a SideRecord. Clock readings and drains are noted only between a game's begin and
 * end; frames are noted whenever they are reported. The layer's state is one object per thread,
 * filled by the push and cleared by the pop. The comparison then checks two such records against
 * each other.
 */
#include "support/reading_recorder.h"

#include "replay/digest.h"

#include <gtest/gtest.h>

namespace {

struct Recorder {
    SideRecord* record = nullptr;
    std::int64_t (*nowMs)() = nullptr;
    Platform below{};
    bool inGame = false;
};

// Each side of a world plays on a thread of its own.
thread_local Recorder recorder;

std::int32_t recordedReadClockMs() {
    const std::int32_t reading = recorder.below.readClockMs();
    if (recorder.inGame) {
        recorder.record->clock.push_back(reading);
    }
    return reading;
}

DrainedEvents recordedDrainEvents() {
    const DrainedEvents drained = recorder.below.drainEvents();
    if (recorder.inGame) {
        SideRecord& record = *recorder.record;
        record.quits.push_back(drained.quitRequested);
        record.focusLosses.push_back(drained.focusLost);
        // Read after the drain, since draining is what may change the table. The digest covers the
        // whole table, so a difference in a key not listed here shows up too.
        const Uint8* keys = recorder.below.heldKeys();
        record.pausedKeys.push_back({keys[SDLK_p], keys[SDLK_ESCAPE], keys[SDLK_UP], keys[SDLK_w]});
        record.keyTables.push_back(fnv1a64(keys, SDLK_LAST));
    }
    return drained;
}

void recordedFrameDone(const std::int32_t* state, int count) {
    SideRecord& record = *recorder.record;
    // Copies the numbers, so the record does not depend on the caller's array.
    record.frames.emplace_back(state, state + count);
    record.lastFrameMs = static_cast<std::int32_t>(recorder.nowMs());
    // A negative value means that no frame has been done yet, so only the first one sets it.
    if (record.firstFrameMs < 0) {
        record.firstFrameMs = record.lastFrameMs;
    }
    recorder.below.frameDone(state, count);
}

void recordedGameBegins(GameMode mode) {
    recorder.below.gameBegins(mode);
    // Raised after the layer below has begun and lowered before it ends, so readings made during
    // those two calls stay out of the record.
    recorder.inGame = true;
}

void recordedGameEnds(const GameOutcome& outcome) {
    recorder.inGame = false;
    recorder.record->outcome = outcome;
    recorder.below.gameEnds(outcome);
}

} // namespace

BindingLevel pushReadingRecorder(SideRecord& record, std::int64_t (*nowMs)()) {
    // Takes the platform as it is before the push. What is not replaced below, such as heldKeys,
    // stays that of the lower layer.
    recorder = Recorder{&record, nowMs, installedPlatform(), false};
    Platform recording = recorder.below;
    recording.readClockMs = recordedReadClockMs;
    recording.drainEvents = recordedDrainEvents;
    recording.frameDone = recordedFrameDone;
    recording.gameBegins = recordedGameBegins;
    recording.gameEnds = recordedGameEnds;
    return pushBinding(recording);
}

void popReadingRecorder(BindingLevel level) {
    // The binding goes first, because the recording functions call through recorder.below, which
    // the next line empties.
    popBinding(level);
    recorder = Recorder{};
}

void expectSameReadings(const SideRecord& seen, const SideRecord& played) {
    // Two games that never ran would otherwise count as equal. The size check after it keeps the
    // loop's index valid for both, and a failed ASSERT leaves this function, so only the first
    // differing frame is reported.
    ASSERT_FALSE(played.frames.empty());
    ASSERT_EQ(seen.frames.size(), played.frames.size());
    for (std::size_t f = 0; f < played.frames.size(); ++f) {
        ASSERT_EQ(seen.frames[f], played.frames[f]) << "frame " << f + 1;
    }
    EXPECT_EQ(seen.clock, played.clock);
    EXPECT_EQ(seen.quits, played.quits);
    EXPECT_EQ(seen.focusLosses, played.focusLosses);
    EXPECT_EQ(seen.pausedKeys, played.pausedKeys);
    EXPECT_EQ(seen.keyTables, played.keyTables);
    EXPECT_EQ(seen.outcome.score1, played.outcome.score1);
    EXPECT_EQ(seen.outcome.score2, played.outcome.score2);
    EXPECT_EQ(seen.outcome.winner, played.outcome.winner);
}
