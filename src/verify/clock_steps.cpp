/*
 * Measures a game's clock from between the game and its binding: clock readings and event drains
 * pass through here unchanged and are counted on the way. One file-level Measure holds the state,
 * so one measurement can run at a time, from startMeasuringSteps to stopMeasuringSteps.
 */
#include "verify/clock_steps.h"

#include "platform/platform.h"
#include "platform/wrapping_ms.h"

namespace {

struct Measure {
    Platform inner{};
    BindingLevel level;
    std::int32_t bound = 0;
    bool haveReading = false;
    std::int32_t lastReading = 0;
    bool drained = false; // the first drain has come: the game is in play
    int readingsSinceDrain = 0;
    bool pausedSinceReading = false; // a drain read no clock since the last reading
    ClockSteps steps;
};

Measure measure;

std::int32_t measuredReadClockMs() {
    const std::int32_t reading = measure.inner.readClockMs();
    if (measure.haveReading) {
        const std::int32_t step = msBetween(measure.lastReading, reading);
        // A step back is counted, even during set-up, but not taken off the play time.
        if (step < 0) {
            ++measure.steps.backwards;
        } else if (measure.drained && !measure.pausedSinceReading) {
            measure.steps.playMs += step;
            // With a bound of 50, a step of 50 is not long and one of 51 is.
            if (step > measure.bound) {
                ++measure.steps.longFrames;
                measure.steps.longFrameMs += step;
            }
        }
    }
    measure.haveReading = true;
    measure.lastReading = reading;
    measure.pausedSinceReading = false;
    ++measure.readingsSinceDrain;
    return reading;
}

DrainedEvents measuredDrainEvents() {
    // Two drains with no reading between them mean a pause. Readings of 100 and 900 with two
    // drains between them add nothing to playMs, and the next step counts from 900.
    if (measure.drained && measure.readingsSinceDrain == 0) {
        measure.pausedSinceReading = true;
    }
    measure.drained = true;
    measure.readingsSinceDrain = 0;
    return measure.inner.drainEvents();
}

} // namespace

void startMeasuringSteps(std::int32_t longFrameBoundMs) {
    measure = Measure{};
    measure.inner = installedPlatform();
    measure.bound = longFrameBoundMs;
    Platform binding = measure.inner;
    binding.readClockMs = measuredReadClockMs;
    binding.drainEvents = measuredDrainEvents;
    measure.level = pushBinding(binding);
}

ClockSteps stopMeasuringSteps() {
    // Popped before measure is cleared, as the pushed functions call through measure.inner.
    popBinding(measure.level);
    const ClockSteps steps = measure.steps;
    measure = Measure{};
    return steps;
}
