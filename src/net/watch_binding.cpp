#include "net/watch_binding.h"

#include "net/lockstep.h"
#include "net/match_pace.h"
#include "net/meeting.h"
#include "net/net_binding.h"
#include "net/watch_feed.h"
#include "platform/platform.h"
#include "platform/wrapping_ms.h"

#include <algorithm>
#include <array>

namespace {

// While the watcher waits for the players, its own window is still drained this often, so that
// it stays alive and a watcher who closes it is heard.
constexpr std::int32_t localDrainEveryMs = 50;
// The longest single wait on the link, so that the limits are checked often enough.
constexpr std::int32_t waitSliceMs = 5;
// The most messages taken in one go, so that a flood cannot hold a frame or a screen still.
constexpr int messagesPerPull = 512;
// While it catches up, the watcher shows one frame in this many: the display's own pace would
// hold it at 60 a second otherwise.
constexpr std::uint32_t shownWhileCatchingUp = 8;

struct Watch {
    WatchBindingSetup setup;
    Platform inner{};
    BindingLevel level;
    std::array<bool, 2> greeted{};
    bool planned = false;
    MatchStart plan;
    bool inMatch = false;
    std::uint32_t lastMatch = 0; // the latest match begun; 0: none yet
    WatchFeed feed;
    std::array<Uint8, SDLK_LAST> keys{};
    // The first message after the match's own (a start or a bye): it waits for the match's end.
    bool holding = false;
    WatchedMessage held;
    bool linkClosed = false;
    std::string failure; // what broke the protocol or cannot be watched; it ends all
    bool roomEnded = false;
    std::int32_t lastHeardMs = 0;
    bool catchingUp = false;
    std::uint32_t flipsWhileCatchingUp = 0;
    MatchPace pace;
    bool over = false; // the watch ended the match: this frame is its last
    WatchMatchEnd end;
};

// One per thread, as the installed binding it wraps.
thread_local Watch watch;

std::int32_t nowMs() {
    return watch.inner.readClockMs();
}

std::size_t side(Role role) {
    return role == Role::host ? 0 : 1;
}

std::string playerName(Role role) {
    return role == Role::host ? "the host" : "the guest";
}

void endMatch(WatchEndCause cause, std::uint32_t frame, std::string detail = "") {
    if (watch.over) {
        return;
    }
    watch.over = true;
    watch.end.cause = cause;
    watch.end.frame = frame;
    watch.end.detail = std::move(detail);
}

// A watcher sends nothing: it only stops listening.
void fail(const std::string& why) {
    if (watch.failure.empty()) {
        watch.failure = why;
    }
    watch.setup.link.close(watch.setup.link.state);
    watch.linkClosed = true;
}

void breached(const std::string& how) {
    fail("the room broke the protocol: " + how);
    if (watch.inMatch) {
        endMatch(WatchEndCause::protocolError, watch.feed.frame, how);
    }
}

std::string byeLine(Role sender, const Bye& bye) {
    const std::string who = playerName(sender);
    switch (bye.reason) {
    case ByeReason::wentBack:
        return who + " went back";
    case ByeReason::desync:
        return who + "'s game went apart from the other's in frame " + std::to_string(bye.detail);
    case ByeReason::tooSlow:
        return "the players' link is too slow: " + std::to_string(bye.detail) +
               " ms there and back";
    case ByeReason::incompatible:
        return "the players' games cannot play with each other";
    case ByeReason::protocolError:
        return who + " found an error in what the other player sent";
    }
    return "";
}

enum class Read { message, nothing, closed };

// The next message from the link, checked; a closed link or a message that breaks the
// protocol gives closed.
Read readOne(std::int32_t waitMs, WatchedMessage& watched) {
    std::string bytes;
    switch (watch.setup.link.receive(watch.setup.link.state, waitMs, bytes)) {
    case Received::nothing:
        return Read::nothing;
    case Received::closed:
        watch.linkClosed = true;
        return Read::closed;
    case Received::message:
        break;
    }
    watch.lastHeardMs = nowMs();
    std::string reason;
    if (!decodeWatchedMessage(bytes, watched, reason)) {
        breached(reason);
        return Read::closed;
    }
    return Read::message;
}

void takeInMatch(const WatchedMessage& watched) {
    const Message& message = watched.message;
    switch (message.type) {
    case MessageType::input: {
        const std::string breach = takeWatchedInput(watch.feed, watched.sender, message.input);
        if (!breach.empty()) {
            breached(breach);
        }
        return;
    }
    case MessageType::start:
        if (watched.sender != Role::host) {
            breached("the guest sent a start");
            return;
        }
        [[fallthrough]];
    case MessageType::bye:
        // The channel keeps the order: nothing after it belongs to this match.
        watch.holding = true;
        watch.held = watched;
        return;
    case MessageType::hello:
        breached(playerName(watched.sender) + " sent a hello in the middle of a match");
        return;
    case MessageType::ping:
    case MessageType::pong:
    case MessageType::hidden:
    case MessageType::rematch:
        return;
    }
}

// Takes what the link has for the match, waiting up to waitMs for the first of it. Once the
// match's messages are all in (a start or a bye came, or the link closed) it only waits.
void pullInMatch(std::int32_t waitMs) {
    for (int taken = 0; taken < messagesPerPull; ++taken) {
        if (watch.holding || watch.linkClosed) {
            if (taken == 0 && waitMs > 0) {
                watch.inner.delayMs(static_cast<std::uint32_t>(waitMs));
            }
            return;
        }
        WatchedMessage watched;
        if (readOne(taken == 0 ? waitMs : 0, watched) != Read::message) {
            return;
        }
        takeInMatch(watched);
    }
}

// The watcher's own events: the window's close button and the keys that end watching. The
// watcher's focus is not the players', and pauses nothing.
void watchViewer() {
    const bool quit = watch.inner.drainEvents().quitRequested;
    const Uint8* keys = watch.inner.heldKeys();
    if (quit || keys[SDLK_ESCAPE] || keys[SDLK_3]) {
        endMatch(WatchEndCause::watcherLeft, watch.feed.frame);
    }
}

// Frames follow at the match's rate from an anchor, as the players' do; a frame that comes more
// than a frame late moves the anchor, and so does every wait for the players. Far behind them,
// the watcher plays without pacing until it has caught up.
void keepPace() {
    const std::uint32_t ahead = framesAhead(watch.feed);
    if (watch.catchingUp && ahead <= caughtUpFrames) {
        watch.catchingUp = false;
        watch.pace = MatchPace{};
    } else if (!watch.catchingUp && ahead > catchUpFrames) {
        watch.catchingUp = true;
    }
    if (watch.catchingUp) {
        ++watch.end.framesCaughtUp;
        return;
    }
    const std::uint32_t frame = watch.feed.frame;
    for (std::int32_t waitMs = msUntilDue(watch.pace, frame, nowMs()); waitMs > 0 && !watch.over;
         waitMs = msUntilDue(watch.pace, frame, nowMs())) {
        pullInMatch(std::min(waitMs, waitSliceMs));
    }
    frameBegins(watch.pace, frame, nowMs());
}

// What ends a match whose inputs stopped: the message held after them, or the closed link.
void inputsStopped() {
    if (watch.holding && watch.held.message.type == MessageType::bye) {
        endMatch(WatchEndCause::playersGone, watch.feed.frame,
                 byeLine(watch.held.sender, watch.held.message.bye));
    } else if (watch.holding) {
        endMatch(WatchEndCause::playersGone, watch.feed.frame,
                 "the host began match " + std::to_string(watch.held.message.start.match));
    } else {
        endMatch(WatchEndCause::closed, watch.feed.frame);
    }
}

void waitForFrame() {
    const std::int32_t startMs = nowMs();
    std::int32_t lastLocalDrainMs = startMs;
    bool noticed = false;
    while (!watchedFrameReady(watch.feed) && !watch.over) {
        if (watch.holding || watch.linkClosed) {
            inputsStopped();
            break;
        }
        pullInMatch(waitSliceMs);
        const std::int32_t now = nowMs();
        if (!noticed && msBetween(startMs, now) > noticeAfterMs) {
            noticed = true;
            if (watch.setup.showNotice != nullptr) {
                watch.setup.showNotice(watchWaitingNotice);
            }
        }
        if (msBetween(watch.lastHeardMs, now) > watchSilenceLimitMs) {
            fail("nothing came from the room for " + std::to_string(watchSilenceLimitMs / 1000) +
                 " s");
            endMatch(WatchEndCause::silence, watch.feed.frame);
        }
        if (msBetween(lastLocalDrainMs, now) >= localDrainEveryMs) {
            lastLocalDrainMs = now;
            watchViewer();
        }
    }
    const std::int32_t stalledMs = msBetween(startMs, nowMs());
    if (stalledMs > 0) {
        movePaceOn(watch.pace, stalledMs);
    }
}

DrainedEvents watchDrainEvents() {
    if (!watch.inMatch) {
        return watch.inner.drainEvents();
    }
    watchViewer();
    beginWatchedFrame(watch.feed);
    watch.end.frames = watch.feed.frame;
    if (!watch.over) {
        pullInMatch(0);
        keepPace();
        waitForFrame();
    }
    if (watch.over) {
        // The watch ended the match: this frame is played with nothing held, as left early.
        watch.keys.fill(0);
        DrainedEvents last;
        last.quitRequested = true;
        return last;
    }
    const FrameInputs inputs = watchedFrameInputs(watch.feed);
    if (inputs.desyncFrame != 0) {
        fail("the watched game went apart in frame " + std::to_string(inputs.desyncFrame));
        endMatch(WatchEndCause::desync, inputs.desyncFrame);
    }
    combinedKeys(inputs.host, inputs.guest, watch.keys.data());
    DrainedEvents drained = combinedDrain(inputs.host, inputs.guest);
    drained.quitRequested = drained.quitRequested || inputs.desyncFrame != 0;
    return drained;
}

const Uint8* watchHeldKeys() {
    return watch.inMatch ? watch.keys.data() : watch.inner.heldKeys();
}

std::int32_t watchReadClockMs() {
    return watch.inMatch ? matchClockMs(watch.plan.base, watch.feed.frame)
                         : watch.inner.readClockMs();
}

// A backlog goes by without the pauses of the game's own (the end's 3 s), and so does the end
// of a match the watcher left.
bool hurrying() {
    return watch.inMatch &&
           (watch.catchingUp || (watch.over && watch.end.cause == WatchEndCause::watcherLeft));
}

void watchDelayMs(std::uint32_t ms) {
    if (!hurrying()) {
        watch.inner.delayMs(ms);
    }
}

void watchFlipScreen(SDL_Surface* screen) {
    if (watch.inMatch && watch.catchingUp &&
        ++watch.flipsWhileCatchingUp % shownWhileCatchingUp != 0) {
        return;
    }
    watch.inner.flipScreen(screen);
}

// Effects of a backlog played fast would only pile up.
void watchPlaySound(SoundEffect effect) {
    if (!hurrying() && watch.inner.playSound != nullptr) {
        watch.inner.playSound(effect);
    }
}

void watchFrameDone(const std::int32_t* state, int count) {
    if (watch.inMatch) {
        noteWatchedFrameDone(watch.feed, state, count);
    }
    if (watch.inner.frameDone != nullptr) {
        watch.inner.frameDone(state, count);
    }
}

void watchGameBegins(GameMode mode) {
    if (watch.planned && mode == GameMode::match) {
        watch.planned = false;
        watch.inMatch = true;
        watch.lastMatch = watch.plan.match;
        beginWatchFeed(watch.feed, watch.plan.inputDelay);
        watch.keys.fill(0);
        watch.catchingUp = false;
        watch.pace = MatchPace{};
        watch.over = false;
        watch.end = WatchMatchEnd{};
        watch.lastHeardMs = watch.inner.readClockMs();
    }
    if (watch.inner.gameBegins != nullptr) {
        watch.inner.gameBegins(mode);
    }
}

void watchGameEnds(const GameOutcome& outcome) {
    if (watch.inMatch) {
        watch.inMatch = false;
        watch.catchingUp = false;
        if (watch.end.cause == WatchEndCause::played ||
            watch.end.cause == WatchEndCause::watcherLeft) {
            watch.end.frame = watch.feed.frame;
        }
    }
    if (watch.inner.gameEnds != nullptr) {
        watch.inner.gameEnds(outcome);
    }
}

// Every member of the seam is either replaced here, when it hands the game a reading, marks a
// match or hurries a backlog, or passed through as it is.
static_assert(sizeof(Platform) == 12 * sizeof(void (*)()),
              "a new seam member: take it over or pass it");

WatchStep watchOver(std::string& why, const std::string& line, bool roomEnd) {
    why = line;
    watch.roomEnded = roomEnd;
    return WatchStep::over;
}

WatchStep greet(const WatchedMessage& watched, std::string& why) {
    const Hello& theirs = watched.message.hello;
    const std::size_t s = side(watched.sender);
    if (watch.greeted[s]) {
        breached(playerName(watched.sender) + " sent a second hello");
        return watchOver(why, watch.failure, false);
    }
    if (theirs.role != watched.sender) {
        breached(playerName(watched.sender) + " says it is " + playerName(theirs.role));
        return watchOver(why, watch.failure, false);
    }
    // The roles are the players' own: this game's hello stands in for the other player's.
    Hello mine = watch.setup.own;
    mine.role = theirs.role == Role::host ? Role::guest : Role::host;
    std::uint32_t detail = 0;
    const std::string mismatch = helloMismatch(mine, theirs, detail);
    if (!mismatch.empty()) {
        fail("can't watch " + playerName(watched.sender) + "'s game: " + mismatch);
        return watchOver(why, watch.failure, false);
    }
    watch.greeted[s] = true;
    return WatchStep::waiting;
}

WatchStep takeBetweenMatches(const WatchedMessage& watched, MatchStart& start, std::string& why) {
    const Message& message = watched.message;
    switch (message.type) {
    case MessageType::hello:
        return greet(watched, why);
    case MessageType::start:
        if (watched.sender != Role::host) {
            breached("the guest sent a start");
        } else if (!playersGreeted()) {
            breached("a start before both players' hellos");
        } else if (watch.lastMatch != 0 && message.start.match != watch.lastMatch + 1) {
            breached("a start of match " + std::to_string(message.start.match) + " after match " +
                     std::to_string(watch.lastMatch));
        } else {
            start = message.start;
            return WatchStep::begin;
        }
        return watchOver(why, watch.failure, false);
    case MessageType::bye:
        watch.setup.link.close(watch.setup.link.state);
        watch.linkClosed = true;
        return watchOver(why, "the room is over: " + byeLine(watched.sender, message.bye), true);
    case MessageType::input: // what is left of the match just ended
    case MessageType::ping:
    case MessageType::pong:
    case MessageType::hidden:
    case MessageType::rematch:
        break;
    }
    return WatchStep::waiting;
}

} // namespace

const char* const watchWaitingNotice = "Warte auf die Spieler ...";

void startWatchBinding(const WatchBindingSetup& setup) {
    watch = Watch{};
    watch.setup = setup;
    watch.inner = installedPlatform();
    Platform wrapped = watch.inner;
    wrapped.readClockMs = watchReadClockMs;
    wrapped.drainEvents = watchDrainEvents;
    wrapped.heldKeys = watchHeldKeys;
    wrapped.delayMs = watchDelayMs;
    wrapped.flipScreen = watchFlipScreen;
    wrapped.playSound = watchPlaySound;
    wrapped.frameDone = watchFrameDone;
    wrapped.gameBegins = watchGameBegins;
    wrapped.gameEnds = watchGameEnds;
    watch.level = pushBinding(wrapped);
}

void stopWatchBinding() {
    popBinding(watch.level);
    watch = Watch{};
}

WatchStep pollWatch(MatchStart& start, std::string& why) {
    if (!watch.failure.empty()) {
        return watchOver(why, watch.failure, false);
    }
    if (watch.holding) {
        watch.holding = false;
        const WatchStep step = takeBetweenMatches(watch.held, start, why);
        if (step != WatchStep::waiting) {
            return step;
        }
    }
    for (int taken = 0; taken < messagesPerPull; ++taken) {
        if (!watch.failure.empty()) {
            return watchOver(why, watch.failure, false);
        }
        if (watch.linkClosed) {
            return watchOver(why, "the room is over: its connection closed", true);
        }
        WatchedMessage watched;
        const Read read = readOne(0, watched);
        if (read == Read::nothing) {
            break;
        }
        if (read == Read::closed) {
            continue; // said on the next pass: a breach, or the room's end
        }
        const WatchStep step = takeBetweenMatches(watched, start, why);
        if (step != WatchStep::waiting) {
            return step;
        }
    }
    if (!watch.failure.empty()) {
        return watchOver(why, watch.failure, false);
    }
    return WatchStep::waiting;
}

bool playersGreeted() {
    return watch.greeted[0] && watch.greeted[1];
}

bool roomEnded() {
    return watch.roomEnded;
}

void planWatchMatch(const MatchStart& start) {
    watch.planned = true;
    watch.plan = start;
}

const WatchMatchEnd& lastWatchedMatch() {
    return watch.end;
}

std::string watchEndNotice(const WatchMatchEnd& end) {
    switch (end.cause) {
    case WatchEndCause::played:
    case WatchEndCause::watcherLeft:
        return "";
    case WatchEndCause::playersGone:
        return "Ein Spieler hat das Spiel verlassen.";
    case WatchEndCause::closed:
        return "Die Verbindung zum Raum ist abgebrochen.";
    case WatchEndCause::silence:
        return "Aus dem Raum kommt nichts mehr.";
    case WatchEndCause::desync:
        return "Das Spiel ist auseinandergelaufen (Bild " + std::to_string(end.frame) + ").";
    case WatchEndCause::protocolError:
        return "Aus dem Raum kam eine falsche Nachricht.";
    }
    return "";
}

std::string watchEndLine(const WatchMatchEnd& end) {
    const std::string frame = std::to_string(end.frame);
    switch (end.cause) {
    case WatchEndCause::played:
    case WatchEndCause::watcherLeft:
        return "";
    case WatchEndCause::playersGone:
        return "sternregen: the watched match ended in frame " + frame + ": " + end.detail + "\n";
    case WatchEndCause::closed:
        return "sternregen: the connection to the room closed in frame " + frame + "\n";
    case WatchEndCause::silence:
        return "sternregen: nothing came from the room for " +
               std::to_string(watchSilenceLimitMs / 1000) + " s; watching ended in frame " + frame +
               "\n";
    case WatchEndCause::desync:
        return "sternregen: the watched game went apart in frame " + frame + "\n";
    case WatchEndCause::protocolError:
        return "sternregen: the room broke the protocol in frame " + frame + ": " + end.detail +
               "\n";
    }
    return "";
}
