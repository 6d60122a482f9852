#pragma once

#include "net/net_link.h"
#include "net/wire.h"

#include <cstdint>
#include <string>

// The binding of a watcher: a wrapper that, while a match planned with planWatchMatch runs,
// hands the game the match's readings from both players' inputs as the relay passes them on
// (docs/online-protocol.md, "Watching"): the match's clock, and each frame's keys and drain as
// the players' games read them. It checks what comes, plays a backlog as fast as it goes and
// the rest at the match's pace, and stops when its game goes apart from the players'. Outside
// a match it passes everything through. It lies under the keeper (the base, then the watch,
// then the keeper), so a watched match is kept as an ordinary replay.
struct WatchBindingSetup {
    NetLink link;
    // This game's hello: both players' must match it, but for their roles.
    Hello own;
    // Shows a line over the standing picture while the players' inputs are late; null: nothing.
    void (*showNotice)(const char* text) = nullptr;
};

// Pushed over the bindings in force, for all that is watched.
void startWatchBinding(const WatchBindingSetup& setup);
// Pops it again.
void stopWatchBinding();

// Between matches, read each frame of a screen without waiting: what came is checked and taken
// until a match begins (start holds it) or watching is over (why holds one English line).
enum class WatchStep { waiting, begin, over };
WatchStep pollWatch(MatchStart& start, std::string& why);
// True once both players' hellos came and matched.
bool playersGreeted();
// True when the latest over was the room's end (a player went back, the link closed), not a
// fault.
bool roomEnded();

// The next match game to begin is this one.
void planWatchMatch(const MatchStart& start);

// How the latest watched match ended, beside what the game decided.
enum class WatchEndCause {
    played,        // by the game: a winner, or a player's Escape or quit
    watcherLeft,   // the watcher's own Escape, 3 or closing the window
    playersGone,   // a player ended the meeting (bye) before the match's end came
    closed,        // the link closed, and what came before was played
    silence,       // nothing came for watchSilenceLimitMs
    desync,        // the watcher's digest of frame `frame` differs from a player's
    protocolError, // what came breaks the protocol: detail says how
};

struct WatchMatchEnd {
    WatchEndCause cause = WatchEndCause::played;
    std::uint32_t frame = 0; // the frame the match ended in, or the desync's frame
    std::string detail;
    std::uint32_t frames = 0;
    std::uint32_t framesCaughtUp = 0; // the frames played without pacing, to catch up
};
const WatchMatchEnd& lastWatchedMatch();

// What the watcher is told of an end not of their own making: a German line for the screen,
// and one English line for standard error; both empty when there is nothing to tell.
std::string watchEndNotice(const WatchMatchEnd& end);
std::string watchEndLine(const WatchMatchEnd& end);

// The notice while the players' inputs are late.
extern const char* const watchWaitingNotice;

// No message at all from the room for this long ends watching: a player's page may be hidden
// for a minute, and its side sends nothing meanwhile.
constexpr std::int32_t watchSilenceLimitMs = 65000;
// More frames than this ahead, the watcher plays without pacing until it is back within
// caughtUpFrames.
constexpr std::uint32_t catchUpFrames = 2 * maxInputDelay + 4;
constexpr std::uint32_t caughtUpFrames = maxInputDelay + 2;
