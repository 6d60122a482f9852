/*
 * Holds one queue for all callers: setting it discards leftovers, and a draw from an empty queue
 * records a failure and yields 0.
 */
#include "support/scripted_draws.h"

#include <gtest/gtest.h>

#include <deque>

namespace {
std::deque<int> draws;
}

void setScriptedDraws(std::vector<int> values) {
    draws.assign(values.begin(), values.end());
}

int scriptedDraw() {
    if (draws.empty()) {
        ADD_FAILURE() << "a draw beyond the script";
        return 0;
    }
    const int value = draws.front();
    draws.pop_front();
    return value;
}

std::size_t scriptedDrawsLeft() {
    return draws.size();
}
