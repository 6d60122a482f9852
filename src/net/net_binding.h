#pragma once

#include "net/net_link.h"
#include "net/wire.h"

#include <cstdint>
#include <string>

// The binding of an online match: a wrapper that, while a match planned with planNetMatch runs,
// hands the game the match's readings in place of this machine's: the clock that comes from
// neither machine, and each frame's keys and drain from both players' inputs, which it sends
// and waits for. Outside a match it passes everything through. It lies under the keeper (the
// base, then the net, then the keeper), so a kept online match is an ordinary replay.
struct NetBindingSetup {
    NetLink link;
    Role role = Role::host;
    // Shows a line over the standing picture while the other side is late; null: nothing.
    void (*showNotice)(const char* text) = nullptr;
};

// Pushed over the bindings in force, for a whole meeting: its matches and what lies between.
void startNetBinding(const NetBindingSetup& setup);
// Pops it again.
void stopNetBinding();

// The next match game to begin is this one.
void planNetMatch(const MatchStart& start);

// How the latest match ended, beside what the game decided.
enum class MatchEndCause {
    played,        // by the game: a winner, or this side's Escape or quit
    leftWaiting,   // this side's quit while it waited for the other, which is told
    peerLeft,      // the other side's Escape or quit, or it went back
    silence,       // nothing came for 3 s (60 s while its page was hidden)
    closed,        // the connection closed
    desync,        // the digests of frame `frame` differ
    protocolError, // the other side broke the protocol: detail says how
};

struct NetMatchEnd {
    MatchEndCause cause = MatchEndCause::played;
    std::uint32_t frame = 0; // the frame the match ended in, or the desync's frame
    std::string detail;
    // How it went: the frames, the wall time from the first to the last, the frames that
    // waited for the other side and the longest wait after the first second (the first frames
    // wait for the other side to begin).
    int inputDelay = 0;
    std::uint32_t frames = 0;
    std::int32_t wallMs = 0;
    std::uint32_t framesStalled = 0;
    std::int32_t stalledMs = 0;
    std::int32_t longestStallMs = 0;
};
const NetMatchEnd& lastNetMatch();

// What the player is told of an end not of their own making: a German line for the screen,
// empty for a match played to its end; and one English line for standard error.
std::string matchEndNotice(const NetMatchEnd& end);
std::string matchEndLine(const NetMatchEnd& end);
// One line for standard error of how the match went over the link.
std::string matchPaceLine(const NetMatchEnd& end);

// The notice while the other side's input is late.
extern const char* const waitingNotice;

// How long a side waits for the other before it tells the player, and before it gives up.
constexpr std::int32_t noticeAfterMs = 500;
constexpr std::int32_t silenceLimitMs = 3000;
constexpr std::int32_t hiddenLimitMs = 60000;
