/*
 * Feeds recorded relay messages to the watching code and records what it shows. relayedMatch turns
 * a finished world into one time-ordered message list. A run then points w at its own Watcher,
 * installs a base platform and a link that both work on it, and restores the earlier platform at
 * the end. Virtual time moves on pauses, flips, link waits and the polling between matches.
 * watchRelayed drives the watch binding step by step, while watchThroughScreens leaves that to
 * watchOnline.
 */
#include "support/watch_world.h"

#include "modes/two_player_game.h"
#include "net/meeting.h"
#include "shell/online_watch.h"
#include "support/reading_recorder.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <sstream>

namespace {

constexpr std::int32_t clockStartMs = 1000;
// A screen between matches shows a frame this often.
constexpr std::int64_t screenFrameMs = 16;
// Far past any match of the tests: a watcher still waiting then is stuck.
constexpr std::int64_t giveUpMs = 10 * 60 * 1000;

struct Watcher {
    const std::vector<RelayedMessage>* messages = nullptr;
    const WatcherScript* script = nullptr;
    std::int64_t nowMs = 0; // since the watcher's start
    std::size_t next = 0;
    bool closed = false;
    std::array<Uint8, SDLK_LAST> keys{};
    std::size_t quitsGiven = 0;
    WatcherRecord record;
    bool inGame = false;  // a match game runs: its flips are counted
    bool screens = false; // watchOnline's run: frames are seen below the watch binding
    std::vector<std::vector<std::int32_t>> screenFrames;
};

// The run in progress, null between runs. The platform functions get no context argument, so they
// reach their watcher through this, which allows one run at a time.
Watcher* w = nullptr;

// When a message arrives on the watcher's clock. Sent at 500 with a delay of 10, it comes at 110
// for a watcher who joined at 400, and at 0 for one who joined at 600.
std::int64_t deliverMs(const RelayedMessage& message) {
    const WatcherScript& s = *w->script;
    return std::max<std::int64_t>(message.sentMs + s.relayDelayMs - s.joinMs, 0);
}

std::int32_t baseReadClockMs() {
    return static_cast<std::int32_t>(clockStartMs + w->nowMs);
}

DrainedEvents baseDrainEvents() {
    w->keys.fill(0);
    for (const KeyPress& press : w->script->keys) {
        if (press.fromMs <= w->nowMs && w->nowMs < press.untilMs) {
            w->keys[press.key] = 1;
        }
    }
    DrainedEvents drained;
    // Lets a stuck watchOnline run end; the waits of watchRelayed are bounded by awaitMatch
    // instead.
    drained.quitRequested = w->screens && w->nowMs > giveUpMs;
    const std::vector<std::int32_t>& quits = w->script->quitRequests;
    // One request per drain: two moments already due take two drains, in the order the script
    // lists them.
    if (w->quitsGiven < quits.size() && quits[w->quitsGiven] <= w->nowMs) {
        ++w->quitsGiven;
        drained.quitRequested = true;
    }
    return drained;
}

const Uint8* baseHeldKeys() {
    return w->keys.data();
}

void baseDelayMs(std::uint32_t ms) {
    w->nowMs += ms;
}

void baseFlipScreen(SDL_Surface*) {
    w->nowMs += w->script->flipCostMs;
    if (w->inGame) {
        ++w->record.flips;
    }
}

void baseGameBegins(GameMode) {
    w->inGame = true;
}

void baseGameEnds(const GameOutcome&) {
    w->inGame = false;
}

std::int64_t watcherNow() {
    return w->nowMs;
}

void baseFrameDone(const std::int32_t* state, int count) {
    w->screenFrames.emplace_back(state, state + count);
}

bool linkSend(void*, const std::string&) {
    return false; // a watcher sends nothing
}

// Waits in virtual time. At 100 with a wait of 50, a message due at 130 moves the clock to 130 and
// is returned, one due at 80 is returned at 100, and one due at 170 leaves the clock at 150 with
// nothing received.
Received linkReceive(void*, std::int32_t waitMs, std::string& bytes) {
    const std::vector<RelayedMessage>& messages = *w->messages;
    if (w->closed) {
        return Received::closed;
    }
    const std::int64_t deadline = w->nowMs + waitMs;
    if (w->next < messages.size()) {
        const std::int64_t due = deliverMs(messages[w->next]);
        if (due <= deadline) {
            w->nowMs = std::max(w->nowMs, due);
            bytes = messages[w->next++].bytes;
            return Received::message;
        }
    } else if (w->script->closesAfterLast) {
        // Reached once the whole list has been handed out; no waiting time passes.
        return Received::closed;
    }
    w->nowMs = deadline;
    return Received::nothing;
}

void linkClose(void*) {
    w->closed = true;
}

void notice(const char* text) {
    w->record.seen.notices.push_back(text);
}

// The screens between matches: the room's messages taken a frame at a time.
WatchStep awaitMatch(MatchStart& start) {
    for (;;) {
        const WatchStep step = pollWatch(start, w->record.why);
        // Past the limit this returns waiting, which watchRelayed takes as no match begun.
        if (step != WatchStep::waiting || w->nowMs > giveUpMs) {
            return step;
        }
        w->nowMs += screenFrameMs;
    }
}

} // namespace

std::string fromPlayer(Role sender, const Message& message) {
    return std::string(1, static_cast<char>(sender)) + encodeMessage(message);
}

std::vector<RelayedMessage> relayedMatch(const WorldResult& world, int inputDelay) {
    std::vector<RelayedMessage> messages;
    for (Role role : {Role::host, Role::guest}) {
        messages.push_back({0, fromPlayer(role, helloMessage(localHello(role, "data")))});
    }
    // The start the world's sides began with.
    Message start;
    start.type = MessageType::start;
    start.start.match = 1;
    start.start.base = 0x7ffff000;
    start.start.inputDelay = static_cast<std::uint8_t>(inputDelay);
    messages.push_back({0, fromPlayer(Role::host, start)});
    // Filled side after side; the stable sort below then keeps side 0 first among messages of the
    // same millisecond.
    std::vector<RelayedMessage> played;
    for (int side = 0; side < 2; ++side) {
        for (const auto& [sentMs, bytes] : world.sides[side].sent) {
            played.push_back({sentMs, std::string(1, static_cast<char>(side)) + bytes});
        }
    }
    // As the relay forwards them: by the moment each was sent, each player's in its order.
    std::stable_sort(
        played.begin(), played.end(),
        [](const RelayedMessage& a, const RelayedMessage& b) { return a.sentMs < b.sentMs; });
    messages.insert(messages.end(), played.begin(), played.end());
    return messages;
}

namespace {

Platform watcherBase() {
    Platform base{};
    base.readClockMs = baseReadClockMs;
    base.drainEvents = baseDrainEvents;
    base.heldKeys = baseHeldKeys;
    base.delayMs = baseDelayMs;
    base.flipScreen = baseFlipScreen;
    base.gameBegins = baseGameBegins;
    base.gameEnds = baseGameEnds;
    return base;
}

} // namespace

ScreensRun watchThroughScreens(const std::vector<RelayedMessage>& messages,
                               const WatcherScript& script) {
    Watcher watcher;
    watcher.messages = &messages;
    watcher.script = &script;
    watcher.screens = true;
    w = &watcher;
    const Platform before = installedPlatform();
    Platform base = watcherBase();
    base.frameDone = baseFrameDone;
    installPlatform(base);
    std::ostringstream errors;
    // What watchOnline writes to cerr lands in errors. The old buffer must be put back before
    // errors is destroyed, or cerr would point to a dead buffer.
    std::streambuf* console = std::cerr.rdbuf(errors.rdbuf());
    ScreensRun run;
    run.status = watchOnline(NetLink{&watcher, linkSend, linkReceive, linkClose});
    std::cerr.rdbuf(console);
    installPlatform(before);
    w = nullptr;
    run.errors = errors.str();
    run.frames = std::move(watcher.screenFrames);
    return run;
}

WatcherRecord watchRelayed(const std::vector<RelayedMessage>& messages,
                           const WatcherScript& script) {
    Watcher watcher;
    watcher.messages = &messages;
    watcher.script = &script;
    w = &watcher;
    const Platform before = installedPlatform();
    installPlatform(watcherBase());
    const NetLink link{&watcher, linkSend, linkReceive, linkClose};
    // The base must be in place first, since the watch binding works on top of it.
    startWatchBinding(WatchBindingSetup{link, localHello(Role::host, "data"), notice});
    MatchStart start;
    if (awaitMatch(start) == WatchStep::begin) {
        watcher.record.began = true;
        planWatchMatch(start);
        // The recorder surrounds the game alone, so the waits before and after it add no frames to
        // seen.
        const BindingLevel keeper = pushReadingRecorder(watcher.record.seen, watcherNow);
        TwoPlayerGame();
        popReadingRecorder(keeper);
        const SideRecord& seen = watcher.record.seen;
        watcher.record.matchMs = seen.frames.empty() ? 0 : seen.lastFrameMs - seen.firstFrameMs;
        watcher.record.end = lastWatchedMatch();
        // After a match the room is watched on, so that why can tell how watching ended; a further
        // match that begins is not played. A watcher who left looks no further.
        if (watcher.record.end.cause != WatchEndCause::watcherLeft) {
            awaitMatch(start);
        }
    }
    watcher.record.roomEnded = roomEnded();
    stopWatchBinding();
    installPlatform(before);
    w = nullptr;
    // record is a member, which a plain return would copy.
    return std::move(watcher.record);
}
