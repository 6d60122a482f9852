#pragma once

#include "platform/wrapping_ms.h"

#include <cstdint>
#include <limits>

// A game's own time. The readings come from the caller, so a frame can be replayed; a game
// running while the millisecond counter wraps counts on as any other. While the game is paused
// its time stands still: resuming moves the start on by the length of the pause, so every
// timer, the grace period and the countdown go on from where they stood.
struct GameClock {
    std::int32_t startMs = 0;
    std::int32_t stoppedAtMs = 0;

    void start(std::int32_t clockReading) { startMs = clockReading; }
    std::int32_t elapsedMs(std::int32_t clockReading) const {
        return msBetween(startMs, clockReading);
    }
    void stop(std::int32_t clockReading) { stoppedAtMs = clockReading; }
    void resume(std::int32_t clockReading) {
        startMs =
            wrappedMs(static_cast<std::int64_t>(startMs) + msBetween(stoppedAtMs, clockReading));
    }
};

// Fires when frameMs - offset > threshold and the limit allows; each firing moves threshold
// and offset on by step, so the next one is due 2 * step later. At most one firing per poll,
// so after a stall the missed firings follow one frame at a time.
struct IntervalTimer {
    std::int32_t threshold;
    std::int32_t offset;
    std::int32_t step;
    std::int32_t limit;
    std::int32_t firings;

    bool poll(std::int32_t frameMs);
};

constexpr std::int32_t noLimit = std::numeric_limits<std::int32_t>::max();

// Starting values; each game copies the ones of its mode.
namespace singlePlayer {
constexpr IntervalTimer scoreTimer{1000, 0, 1000, noLimit, 0};
constexpr IntervalTimer speedUpTimer{10000, 1, 10000, 6, 0};
constexpr IntervalTimer bonusTimer{10000, 1, 10000, noLimit, 0};
} // namespace singlePlayer

namespace twoPlayer {
constexpr IntervalTimer countdownTimer{1000, 1, 1000, noLimit, 0};
constexpr IntervalTimer speedUpTimer{7000, 1, 10000, 10, 0};
constexpr IntervalTimer bonusTimer{3000, 1, 7000, noLimit, 0};
} // namespace twoPlayer

// Asteroid hits do nothing until the first frame after this moment.
constexpr std::int32_t gracePeriodMs = 3000;

inline void updateGrace(bool& graceActive, std::int32_t frameMs) {
    if (frameMs > gracePeriodMs) {
        graceActive = false;
    }
}
