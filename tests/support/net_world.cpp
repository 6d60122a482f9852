/*
 * Plays a match between two threads that behave like one: a side runs while its virtual clock is
 * not ahead of the other's, then hands over the turn. Each side installs a platform whose clock,
 * keys and events come from its script, and whose delays and flips only move its clock. Messages
 * go through two queues stamped with delivery times, so waiting for one also just moves the clock.
 * Both threads share the turns, the queues and the result, and the records are collected after
 * both have ended.
 */
#include "support/net_world.h"

#include "modes/two_player_game.h"
#include "net/meeting.h"
#include "support/reading_recorder.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

namespace {

// Added only to what the game reads. Script times and the world's cut and silence times count from
// 0, so a press at 500 is seen when the game's clock reads 1500.
constexpr std::int32_t clockStartMs = 1000;

struct Packet {
    std::int64_t deliverMs;
    std::string bytes;
};

// Shared by both threads under the mutex. Arrays are indexed by side, and toSide and lastDeliverMs
// by the receiving side.
struct Turns {
    const World* world = nullptr;
    std::mutex mutex;
    std::condition_variable turn;
    int running = 0;
    std::array<std::int64_t, 2> timeMs{};
    std::array<bool, 2> done{};
    std::array<std::deque<Packet>, 2> toSide;
    std::array<std::int64_t, 2> lastDeliverMs{};
    std::array<bool, 2> closedBySide{};
    std::array<std::int64_t, 2> closedSeenFromMs{-1, -1}; // when each side sees the other close
    std::array<int, 2> sent{};
    std::mt19937 jitter;
};

struct Side {
    Turns* turns = nullptr;
    int index = 0;
    std::array<Uint8, SDLK_LAST> keys{};
    std::size_t quitsGiven = 0;
    std::size_t focusGiven = 0;
    bool wasHidden = false;
    SideRecord record;
};

// The platform's functions get no state argument, so they find their side through this pointer,
// which playSide sets first on each thread.
thread_local Side* me = nullptr;

// Lets the other side run while it is behind this one; called with the lock held.
void yieldWhileBehind(std::unique_lock<std::mutex>& lock) {
    Turns& t = *me->turns;
    const int other = 1 - me->index;
    // Equal clocks do not hand over. With this side at 5 and the other at 3, the other runs until
    // it passes 5 or is done. The wait releases the lock, which is what lets the other side work.
    while (!t.done[other] && t.timeMs[other] < t.timeMs[me->index]) {
        t.running = other;
        t.turn.notify_all();
        t.turn.wait(lock, [&] { return t.running == me->index; });
    }
}

void advance(std::int64_t ms) {
    std::unique_lock<std::mutex> lock(me->turns->mutex);
    me->turns->timeMs[me->index] += ms;
    yieldWhileBehind(lock);
}

std::int64_t sideNow() {
    // Needs no lock, since a side's clock is changed only by its own thread.
    return me->turns->timeMs[me->index];
}

bool linkSend(void* state, const std::string& bytes);

// What a page does when it is hidden: it says so, its frames stop, and it says when it is back.
void hideFor(std::int32_t ms) {
    Message hidden;
    hidden.type = MessageType::hidden;
    hidden.hidden = true;
    linkSend(me, encodeMessage(hidden));
    // The whole pause passes in one step: the other side plays on while this one neither drains
    // nor draws.
    advance(ms);
    hidden.hidden = false;
    linkSend(me, encodeMessage(hidden));
}

// The side's base: its clock, its script's keys and events, and time that passes.
std::int32_t baseReadClockMs() {
    return static_cast<std::int32_t>(clockStartMs + sideNow());
}

DrainedEvents baseDrainEvents() {
    const SideScript& script = me->turns->world->scripts[me->index];
    const std::int64_t now = sideNow();
    me->keys.fill(0);
    for (const KeyPress& press : script.keys) {
        // The end is exclusive: a press from 100 to 200 is held at 199 but no longer at 200.
        if (press.fromMs <= now && now < press.untilMs) {
            me->keys[press.key] = 1;
        }
    }
    DrainedEvents drained;
    if (!me->wasHidden && script.hiddenFromMs >= 0 && now >= script.hiddenFromMs) {
        // The hiding moves the clock, but now keeps its earlier value, so quits and focus losses
        // that fall due meanwhile wait for the next drain.
        me->wasHidden = true;
        hideFor(script.hiddenForMs);
        drained.focusLost = true;
    }
    // At most one request per drain, and only the next in the list is looked at, so the times must
    // be in rising order. Two that are due together come in two drains.
    if (me->quitsGiven < script.quitRequests.size() && script.quitRequests[me->quitsGiven] <= now) {
        ++me->quitsGiven;
        drained.quitRequested = true;
    }
    if (me->focusGiven < script.focusLosses.size() && script.focusLosses[me->focusGiven] <= now) {
        ++me->focusGiven;
        drained.focusLost = true;
    }
    return drained;
}

const Uint8* baseHeldKeys() {
    return me->keys.data();
}

void baseDelayMs(std::uint32_t ms) {
    advance(ms);
}

void baseFlipScreen(SDL_Surface*) {
    advance(me->turns->world->scripts[me->index].flipCostMs);
}

void notice(const char* text) {
    me->record.notices.push_back(text);
}

// The link between the two: in order, delayed, jittered, stalled; cut or silenced on request.
bool linkSend(void* state, const std::string& bytes) {
    Side& side = *static_cast<Side*>(state);
    Turns& t = *side.turns;
    const World& world = *t.world;
    std::unique_lock<std::mutex> lock(t.mutex);
    const std::int64_t now = t.timeMs[side.index];
    const bool closed = world.closedFromMs >= 0 && now >= world.closedFromMs;
    const std::int64_t seenFrom = t.closedSeenFromMs[side.index];
    if (t.closedBySide[side.index] || (seenFrom >= 0 && now >= seenFrom) || closed) {
        return false;
    }
    if (t.closedBySide[1 - side.index]) {
        return true; // into a socket the other side has closed: lost
    }
    // Silence looks like success to the sender, but the message is neither recorded nor queued.
    if (world.silentFromMs >= 0 && now >= world.silentFromMs) {
        return true;
    }
    // Recorded before tampering, so the record holds what the side meant to send and not what
    // arrived.
    side.record.sent.emplace_back(now, bytes);
    std::string travelling = bytes;
    if (world.tamper) {
        world.tamper(side.index, travelling);
    }
    const LinkConditions& c = world.conditions;
    std::int64_t deliver = now + c.delayMs;
    if (c.jitterMs > 0) {
        // Both sides draw from one generator. The turns fix the order of the draws, which keeps a
        // seed repeatable.
        deliver += std::uniform_int_distribution<int>(0, c.jitterMs)(t.jitter);
    }
    ++t.sent[side.index];
    // With lossEvery 3, the third, sixth and ninth message of this side are late by stallMs.
    if (c.lossEvery > 0 && t.sent[side.index] % c.lossEvery == 0) {
        deliver += c.stallMs;
    }
    const int to = 1 - side.index;
    // Keeps the order of sending. If a stalled message arrives at 250, one that would be due at 60
    // waits until 250 as well.
    deliver = std::max(deliver, t.lastDeliverMs[to]);
    t.lastDeliverMs[to] = deliver;
    t.toSide[to].push_back(Packet{deliver, std::move(travelling)});
    return true;
}

Received linkReceive(void* state, std::int32_t waitMs, std::string& bytes) {
    Side& side = *static_cast<Side*>(state);
    Turns& t = *side.turns;
    const World& world = *t.world;
    const int i = side.index;
    std::unique_lock<std::mutex> lock(t.mutex);
    // With a waitMs of 0 the deadline is now, so the call only looks and the clock stands still.
    const std::int64_t deadline = t.timeMs[i] + waitMs;
    for (;;) {
        const std::int64_t now = t.timeMs[i];
        std::deque<Packet>& queue = t.toSide[i];
        if (t.closedBySide[i] || (world.closedFromMs >= 0 && now >= world.closedFromMs)) {
            return Received::closed;
        }
        // Comes before the check for the other side's close, so messages already on their way are
        // still received first.
        if (!queue.empty() && queue.front().deliverMs <= now) {
            bytes = std::move(queue.front().bytes);
            queue.pop_front();
            return Received::message;
        }
        if (queue.empty() && t.closedSeenFromMs[i] >= 0 && now >= t.closedSeenFromMs[i]) {
            return Received::closed;
        }
        if (now >= deadline) {
            return Received::nothing;
        }
        // Up to the deadline or the next message, but never past the other side's clock by
        // more than a millisecond: what it sends meanwhile may come sooner.
        std::int64_t next = deadline;
        if (!queue.empty()) {
            next = std::min(next, queue.front().deliverMs);
        }
        // With this side at 100, the limit is 101 if the other is at 95 and 109 if it is at 108.
        // Taking at least now + 1 makes every round move the clock, so the deadline is reached.
        // Once the other side is done nothing more can come from it, and the limit falls away.
        if (!t.done[1 - i]) {
            next = std::min(next, std::max(now + 1, t.timeMs[1 - i] + 1));
        }
        t.timeMs[i] = next;
        yieldWhileBehind(lock);
    }
}

void linkClose(void* state) {
    Side& side = *static_cast<Side*>(state);
    Turns& t = *side.turns;
    std::unique_lock<std::mutex> lock(t.mutex);
    if (!t.closedBySide[side.index]) {
        t.closedBySide[side.index] = true;
        const int other = 1 - side.index;
        if (t.closedSeenFromMs[other] < 0) {
            // The close travels like a message and never overtakes one: closed at 500 with a delay
            // of 50, it is seen at 550, or at 620 if the last message arrives then.
            t.closedSeenFromMs[other] = std::max(t.timeMs[side.index] + t.world->conditions.delayMs,
                                                 t.lastDeliverMs[other]);
        }
    }
}

void playSide(Side& side, int inputDelay, bool measure, WorldResult& result) {
    me = &side;
    Turns& t = *side.turns;
    {
        std::unique_lock<std::mutex> lock(t.mutex);
        // running starts at 0, so the host goes first and the guest waits here for its first turn.
        t.turn.wait(lock, [&] { return t.running == side.index; });
    }
    Platform base{};
    base.readClockMs = baseReadClockMs;
    base.drainEvents = baseDrainEvents;
    base.heldKeys = baseHeldKeys;
    base.delayMs = baseDelayMs;
    base.flipScreen = baseFlipScreen;
    installPlatform(base);
    const Role role = side.index == 0 ? Role::host : Role::guest;
    const NetLink link{&side, linkSend, linkReceive, linkClose};
    startNetBinding(NetBindingSetup{link, role, notice});
    MatchStart start;
    start.base = 0x7ffff000; // the match's clock wraps early on
    start.inputDelay = static_cast<std::uint8_t>(inputDelay);
    bool meet = true;
    // The host measures and announces the start while the guest waits for it. A step that fails
    // leaves meet false, and that side skips the game. The result needs no lock: each side writes
    // its own failure text, and only the host writes the delay and the round trip.
    if (measure) {
        std::string& why = result.meetingFailures[side.index];
        meet = greetPeer(link, localHello(role, "data"), why);
        if (meet && role == Role::host) {
            int delay = 0;
            meet = measureInputDelay(link, result.roundTripMs, delay, why) &&
                   sendMatchStart(link, 1, delay, start);
            result.inputDelay = delay;
        } else if (meet) {
            meet = awaitMatchStart(link, start, why);
        }
    }
    if (meet) {
        planNetMatch(start);
        // Pushed after the net binding has started, so it records what the game gets from that
        // binding, and popped before the binding stops.
        const BindingLevel keeper = pushReadingRecorder(side.record, sideNow);
        TwoPlayerGame();
        popReadingRecorder(keeper);
        side.record.netEnd = lastNetMatch();
    }
    stopNetBinding();
    std::unique_lock<std::mutex> lock(t.mutex);
    // Reached without a match too. Unless it is marked done, the other side would wait forever for
    // this clock to catch up.
    t.done[side.index] = true;
    t.running = 1 - side.index;
    t.turn.notify_all();
}

} // namespace

WorldResult playWorld(const World& world, int inputDelay, bool measure) {
    Turns turns;
    turns.world = &world;
    turns.jitter.seed(world.conditions.seed);
    Side sides[2];
    WorldResult result;
    result.inputDelay = inputDelay;
    for (int i = 0; i < 2; ++i) {
        sides[i].turns = &turns;
        sides[i].index = i;
    }
    std::thread host(playSide, std::ref(sides[0]), inputDelay, measure, std::ref(result));
    std::thread guest(playSide, std::ref(sides[1]), inputDelay, measure, std::ref(result));
    // The threads hold references to locals of this function, so both must end before the records
    // are moved out.
    host.join();
    guest.join();
    for (int i = 0; i < 2; ++i) {
        result.sides[i] = std::move(sides[i].record);
    }
    return result;
}
