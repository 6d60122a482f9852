#pragma once

#include "replay/replay.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The most drains a game with these clock readings can have taken: one in each frame that
// read the clock, and one for each millisecond between its first reading and its last, since
// paused frames read no clock and the frame cap lets at most 1000 frames a second go.
std::size_t mostDrainsFor(const std::vector<std::int32_t>& clock);

// Empty when the replay's length line, its clock and its drains agree; otherwise how they
// disagree, as a reason for refusing the file.
std::string readingsDisagreement(const Replay& replay);
