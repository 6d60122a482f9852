#pragma once

#include "net/watch_binding.h"
#include "support/net_world.h"

#include <cstdint>
#include <string>
#include <vector>

// A watcher of a world's match in one process, with virtual time: it is fed what a relay sends
// a watcher (both players' hellos, the start, then every game message of either player, each
// with its sender's byte, as it was sent) and plays it through the watch binding on the real
// game, as the watcher's screens do between matches.
struct RelayedMessage {
    std::int64_t sentMs; // the world's clock
    std::string bytes;   // the sender's byte, then the message
};

// What the relay sends for the world's match, played at this input delay from the start.
std::vector<RelayedMessage> relayedMatch(const WorldResult& world, int inputDelay);
// One message of a player as the relay passes it on.
std::string fromPlayer(Role sender, const Message& message);

struct WatcherScript {
    // The watcher's clock starts at this moment of the world's: what was sent before comes at
    // once, as the relay's kept messages do.
    std::int32_t joinMs = 0;
    std::int32_t relayDelayMs = 10;
    bool closesAfterLast = false; // the link closes once the last message came
    std::vector<KeyPress> keys;   // the watcher's own, on its clock from its start
    std::vector<std::int32_t> quitRequests;
    std::int32_t flipCostMs = 2;
};

struct WatcherRecord {
    SideRecord seen;    // frames, clock, drains, outcome and notices of the watched game
    bool began = false; // a match began
    WatchMatchEnd end;
    std::int32_t matchMs = 0; // the watcher's time from the match's first frame to its last
    int flips = 0;            // the frames the watcher's base showed in the match
    // After the match (or instead of it): why watching is over, and whether the room ended.
    std::string why;
    bool roomEnded = false;
};

WatcherRecord watchRelayed(const std::vector<RelayedMessage>& messages,
                           const WatcherScript& script = WatcherScript{});

// The same through the watcher's screens (watchOnline): its exit status, what it wrote on
// standard error, and the frames of the games it played. A watcher still there after ten
// minutes closes its window.
struct ScreensRun {
    int status = 0;
    std::string errors;
    std::vector<std::vector<std::int32_t>> frames;
};
ScreensRun watchThroughScreens(const std::vector<RelayedMessage>& messages,
                               const WatcherScript& script = WatcherScript{});
