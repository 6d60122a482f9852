#pragma once

#include "net/net_binding.h"
#include "net/net_link.h"
#include "platform/platform.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Two sides of an online match in one process, each on a thread of its own, with virtual time:
// the sides take turns, always the one whose clock is behind, so no test waits for real and the
// same world gives the same match. Between them runs an in-process link that delays, jitters and
// stalls like TCP after a loss, and that a test can cut, silence or tamper with.
struct LinkConditions {
    std::int32_t delayMs = 0;  // one way
    std::int32_t jitterMs = 0; // each message up to this much later, in order all the same
    // Every Nth message is lost and sent again stallMs later, holding up all behind it, as
    // TCP does; 0: none.
    int lossEvery = 0;
    std::int32_t stallMs = 200;
    std::uint32_t seed = 1;
};

struct KeyPress {
    SDLKey key;
    std::int32_t fromMs; // the side's own clock, from its start
    std::int32_t untilMs;
};

struct SideScript {
    std::vector<KeyPress> keys;
    std::vector<std::int32_t> quitRequests; // delivered by the first drain at or after each
    std::vector<std::int32_t> focusLosses;
    std::int32_t flipCostMs = 2;
    // The page is hidden at this moment for hiddenForMs: it says so, sends nothing meanwhile,
    // and comes back with a lost focus; -1: never.
    std::int32_t hiddenFromMs = -1;
    std::int32_t hiddenForMs = 0;
};

// What one side saw.
struct SideRecord {
    std::vector<std::vector<std::int32_t>> frames;     // frameDone's numbers, frame by frame
    std::vector<std::int32_t> clock;                   // every clock reading of the game
    std::vector<std::uint8_t> quits, focusLosses;      // every drain of the game
    std::vector<std::vector<std::uint8_t>> pausedKeys; // P and Escape as each drain gave them
    std::vector<std::uint64_t> keyTables;              // the digest of each drain's whole table
    GameOutcome outcome;
    std::vector<std::string> notices;
    std::int32_t firstFrameMs = -1; // the side's clock when its first frame was done
    std::int32_t lastFrameMs = 0;   // the side's clock when its last frame was done
    NetMatchEnd netEnd;
    // Every game message it put on the link, as it sent it, with the side's clock then: what a
    // relay would pass on to a watcher.
    std::vector<std::pair<std::int64_t, std::string>> sent;
};

struct World {
    LinkConditions conditions;
    SideScript scripts[2];
    // From this moment on (the world's clock) the link carries nothing either way; -1: never.
    std::int32_t silentFromMs = -1;
    // From this moment on the link is closed on both sides; -1: never.
    std::int32_t closedFromMs = -1;
    // May change each message a side sends (side 0 is the host) before it travels.
    std::function<void(int side, std::string& bytes)> tamper;
};

// Plays one match of the real game on each side through the net binding, the host with side 0's
// script, and gives what each side saw. With measure, the meeting comes first (hellos, the
// round trip, the start) and inputDelay is what it chose; otherwise the match starts at once
// with this delay.
struct WorldResult {
    SideRecord sides[2];
    int inputDelay = 0;
    std::int32_t roundTripMs = 0;
    std::string meetingFailures[2];
};
WorldResult playWorld(const World& world, int inputDelay, bool measure = false);
