#pragma once

#include "replay/replay.h"
#include "replay/replayer.h"
#include "verify/clock_steps.h"

#include <cstdint>
#include <string>

// What playing a replay again with this build's rules gave.
struct Verdict {
    // Empty when the replay reproduced itself; otherwise why not, as a word a program can
    // tell apart (damaged, version, sprites, length, reproduce) and as a sentence.
    std::string refusal;
    std::string reason;
    Replay replay;            // as the file holds it
    ReplayEnd end;            // how this build's run went
    ClockSteps steps;         // how its clock went
    std::uint64_t digest = 0; // of the four streams alone, as this build writes them
};

// Reads the replay, checks it against this build's version and the sprites in data/, and
// plays it through the replayer as fast as it goes, showing nothing and sounding nothing: the
// installed binding's clock, events, keys, pauses, flip and sound are not used: a binding of
// its own is installed as the base for the run, so none may be pushed when it is called. SDL's
// video must be up (its dummy driver serves: the blits decide the hit boxes, not the picture).
Verdict verifyReplay(const std::string& bytes, const std::string& gameVersion,
                     std::int32_t longFrameBoundMs);

// One line of JSON, without its line feed.
std::string verdictJson(const Verdict& verdict);
