#pragma once

#include "net/net_link.h"
#include "net/wire.h"

#include <cstdint>
#include <string>

// What the two sides settle over the link before a match and between matches: that their games
// can play one match, the input delay, each match's base, a rematch. Each step returns false
// with one English line in why when the meeting cannot go on; it has then said bye and closed.

// This machine's hello: its protocol, its replay format and its sprites' digests.
Hello localHello(Role role, const std::string& dataFolder);
// Empty when the two can play one match; else what differs, and bye's detail for it.
std::string helloMismatch(const Hello& mine, const Hello& theirs, std::uint32_t& detail);

// Sends this side's hello and compares the other's.
bool greetPeer(const NetLink& link, const Hello& mine, std::string& why);

// The host's round trip, the longest of five pings, and the input delay it gives.
bool measureInputDelay(const NetLink& link, std::int32_t& roundTripMs, int& inputDelay,
                       std::string& why);

// The host chooses the match's base at random and sends it.
bool sendMatchStart(const NetLink& link, std::uint32_t match, int inputDelay, MatchStart& start);
// The guest waits for it.
bool awaitMatchStart(const NetLink& link, MatchStart& start, std::string& why);

// After a match, read each frame of the screen that follows it without waiting.
struct Rematch {
    std::uint32_t endedMatch = 0;
    int inputDelay = 1;
    bool asked = false;     // this player wants another match
    bool peerAsked = false; // the other one does
};
enum class RematchStep { waiting, begin, over };
void askRematch(const NetLink& link, Rematch& rematch);
// begin: start holds the next match; over: why says why there is none.
RematchStep pollRematch(const NetLink& link, Role role, Rematch& rematch, MatchStart& start,
                        std::string& why);
// This player goes back: the other side is told.
void leaveMeeting(const NetLink& link);
