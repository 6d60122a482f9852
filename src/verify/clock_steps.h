#pragma once

#include <cstdint>

// How a game's clock went, frame by frame: what tells a display's clock from one made up. The
// pace of play follows the frames and the points follow the clock, so a clock that runs ahead
// of its frames makes a game easier.
struct ClockSteps {
    int backwards = 0;            // readings earlier than the one before them
    std::int64_t playMs = 0;      // the game's time in play: frame to frame, no set-up, no pause
    int longFrames = 0;           // steps in play longer than the bound given
    std::int64_t longFrameMs = 0; // the time they took together
};

// Pushed over the installed binding, measures every clock reading it hands the game. A step in
// play runs from one reading to the next after the first drain of the events (before it, the
// game sets itself up), unless a drain came between them that read no clock: the game was
// paused, and its clock stood still.
void startMeasuringSteps(std::int32_t longFrameBoundMs);
// Pops it again.
ClockSteps stopMeasuringSteps();
