/*
 * Polls interval timers; one starting at {1000, 0, 1000} fires past 1000, 3000, 5000 ms.
 */
#include "playfield/game_clock.h"

bool IntervalTimer::poll(std::int32_t frameMs) {
    if (frameMs - offset > threshold && firings < limit) {
        offset += step;
        threshold += step;
        ++firings;
        return true;
    }
    return false;
}
