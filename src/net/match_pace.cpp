/*
 * Turns frame numbers into due times counted from an anchor, which the first query sets and which
 * lateness, waits and slowdowns then move.
 */
#include "net/match_pace.h"

#include "net/lockstep.h"
#include "platform/wrapping_ms.h"

namespace {

std::int32_t dueMs(const MatchPace& pace, std::uint32_t frame) {
    // Multiplying before dividing keeps the rounding from adding up: frames 1, 2 and 3 after the
    // anchor are due at 16, 33 and 50 ms.
    return static_cast<std::int32_t>((frame - pace.anchorFrame) * 1000u / matchFps);
}

} // namespace

std::int32_t msUntilDue(MatchPace& pace, std::uint32_t frame, std::int32_t nowMs) {
    if (!pace.anchored) {
        pace.anchored = true;
        pace.anchorMs = nowMs;
        pace.anchorFrame = frame;
    }
    return dueMs(pace, frame) - msBetween(pace.anchorMs, nowMs);
}

void frameBegins(MatchPace& pace, std::uint32_t frame, std::int32_t nowMs) {
    if (msBetween(pace.anchorMs, nowMs) > dueMs(pace, frame) + 1000 / matchFps) {
        pace.anchorMs = nowMs;
        pace.anchorFrame = frame;
    }
}

void movePaceOn(MatchPace& pace, std::int32_t ms) {
    pace.anchorMs = wrappedMs(static_cast<std::int64_t>(pace.anchorMs) + ms);
}
