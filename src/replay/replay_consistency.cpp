/*
 * Holds a decoded replay's length, clock and drain count against one another. The length is
 * compared first, so the drain bound then rests on a span that matches it.
 */
#include "replay/replay_consistency.h"

#include "platform/wrapping_ms.h"

#include <algorithm>

namespace {

std::int32_t clockSpanMs(const std::vector<std::int32_t>& clock) {
    return clock.empty() ? 0 : msBetween(clock.front(), clock.back());
}

} // namespace

// Readings of 100, 116 and 132 span 32 ms, so 3 + 32 = 35 drains are allowed. A negative span adds
// nothing, and an empty clock allows none.
std::size_t mostDrainsFor(const std::vector<std::int32_t>& clock) {
    return clock.size() + static_cast<std::size_t>(std::max(0, clockSpanMs(clock)));
}

std::string readingsDisagreement(const Replay& replay) {
    const Readings& readings = replay.readings;
    if (clockSpanMs(readings.clock) != replay.lengthMs) {
        return "damaged: its length line says " + std::to_string(replay.lengthMs) +
               " ms, its clock " + std::to_string(clockSpanMs(readings.clock)) + " ms";
    }
    if (readings.quits.size() > mostDrainsFor(readings.clock)) {
        return "damaged: it claims " + std::to_string(readings.quits.size()) +
               " drains, more than its clock of " + std::to_string(readings.clock.size()) +
               " readings over " + std::to_string(replay.lengthMs) + " ms allows";
    }
    return "";
}
