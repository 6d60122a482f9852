#include "playfield/game_clock.h"

#include <algorithm>

namespace {

// A replayed clock may jump to either end of the 32-bit range, so the sums are taken in 64
// bits; a timer moved on past the largest moment stays there and fires no more.
std::int32_t movedOn(std::int32_t value, std::int32_t step) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(
        std::int64_t{value} + step, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

bool IntervalTimer::poll(std::int32_t frameMs) {
    if (std::int64_t{frameMs} - offset > threshold && firings < limit) {
        offset = movedOn(offset, step);
        threshold = movedOn(threshold, step);
        ++firings;
        return true;
    }
    return false;
}
