#pragma once

#include "replay/replay.h"

#include <string>

// A binding that hands the game a recorded game's readings in place of the active binding's.
// The active one still shows the frames and sounds the effects, and its keys can end the
// replay early: Escape, key 3 or a quit request. The game's own keys do nothing.
// At the recorded pace, each clock reading waits until as much time has passed as had in the
// recording, and pauses last; fast, nothing waits.
// With trace, each frame's state goes to standard output as a line: "frame N" (from 1) and its
// numbers. Pushed over the installed binding; what the game begins and ends, and its frames,
// are passed on to it, so a keeper pushed
// over it keeps the replayed game.
void startReplay(const Replay& replay, bool fast, bool trace = false);

struct ReplayEnd {
    int frames = 0;          // flips shown
    bool endedEarly = false; // by the viewer
    // The game asked for more or fewer readings than were recorded, or ended otherwise.
    bool wentDifferently = false;
    std::string howItWent; // then: the readings it took and the end, against the recording's
    GameOutcome outcome;
};
// Pops the replay binding and tells how the replay went.
ReplayEnd stopReplay();
