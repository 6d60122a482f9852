// A watcher of an online match in one process: two real games play the match through their net
// bindings, and a third, the watcher's, plays it again from both sides' messages as a relay
// passes them on, in virtual time.
#include "net/meeting.h"
#include "net/watch_binding.h"
#include "net/watch_feed.h"
#include "shell/online_screen.h"
#include "support/asset_folder.h"
#include "support/net_world.h"
#include "support/reading_recorder.h"
#include "support/watch_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t forever = 1 << 30;

// Both players steer all the match, the host with the arrows and the guest with W S D A.
World steeringWorld() {
    World world;
    for (std::int32_t t = 500; t < 70000; t += 2400) {
        world.scripts[0].keys.push_back({SDLK_LEFT, t, t + 700});
        world.scripts[0].keys.push_back({SDLK_UP, t + 300, t + 500});
        world.scripts[0].keys.push_back({SDLK_RIGHT, t + 1300, t + 1900});
        world.scripts[1].keys.push_back({SDLK_d, t + 100, t + 900});
        world.scripts[1].keys.push_back({SDLK_w, t + 950, t + 1200});
        world.scripts[1].keys.push_back({SDLK_s, t + 2150, t + 2350});
    }
    world.conditions = LinkConditions{20, 8, 0, 200, 5};
    return world;
}

// The match at d = 2 that most tests watch, played once.
const WorldResult& matchAtDelay2() {
    static const WorldResult world = playWorld(steeringWorld(), 2);
    return world;
}

// The watcher read what the host's game read, frame for frame, and its game went the same way.
void expectWatchedAsPlayed(const SideRecord& host, const WatcherRecord& watcher) {
    expectSameReadings(watcher.seen, host);
    EXPECT_EQ(watcher.end.cause, WatchEndCause::played);
}

class NetWatch : public ::testing::Test {
  protected:
    AssetFolder assets;
};

class NetWatchAtDelay : public NetWatch, public ::testing::WithParamInterface<int> {};

TEST_P(NetWatchAtDelay, TheWatcherPlaysTheMatchFrameForFrameAsThePlayersDid) {
    const int inputDelay = GetParam();
    const WorldResult world = playWorld(steeringWorld(), inputDelay);
    ASSERT_EQ(world.sides[0].netEnd.cause, MatchEndCause::played);
    const WatcherRecord live = watchRelayed(relayedMatch(world, inputDelay));
    expectWatchedAsPlayed(world.sides[0], live);
    EXPECT_NE(live.seen.outcome.winner, 0);
    // Live, it keeps the players' pace and shows every frame.
    EXPECT_EQ(live.end.framesCaughtUp, 0u);
    EXPECT_NEAR(live.matchMs, world.sides[0].netEnd.wallMs, 200);
    EXPECT_GE(live.flips, static_cast<int>(live.seen.frames.size()));

    // Come late, it has the whole backlog at once, and plays it without pacing.
    WatcherScript late;
    late.joinMs = 90000;
    const WatcherRecord behind = watchRelayed(relayedMatch(world, inputDelay), late);
    expectWatchedAsPlayed(world.sides[0], behind);
    EXPECT_GT(behind.end.framesCaughtUp, behind.seen.frames.size() * 9 / 10);
    EXPECT_LT(behind.matchMs, live.matchMs / 4);
    EXPECT_LT(behind.flips, static_cast<int>(behind.seen.frames.size() / 4));
}

INSTANTIATE_TEST_SUITE_P(Delays, NetWatchAtDelay, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Delay" + std::to_string(info.param);
                         });

// P from either player pauses the watched game in the frame it paused theirs, and Escape ends
// it there.
TEST_F(NetWatch, PauseAndEscapeOfEitherPlayerLandInTheSameFrame) {
    World world = steeringWorld();
    world.scripts[1].keys.push_back({SDLK_p, 5000, 5100});
    world.scripts[0].keys.push_back({SDLK_p, 8000, 8100});
    world.scripts[1].keys.push_back({SDLK_ESCAPE, 12000, forever});
    const WorldResult played = playWorld(world, 2);
    const WatcherRecord watcher = watchRelayed(relayedMatch(played, 2));
    expectWatchedAsPlayed(played.sides[0], watcher);
    EXPECT_EQ(watcher.seen.outcome.winner, 0);
    EXPECT_LT(watcher.seen.frames.size(), 13u * 60);
}

// The bytes of the host's input for a frame in the relayed messages.
std::string* hostInputFor(std::vector<RelayedMessage>& messages, std::uint32_t frame) {
    for (RelayedMessage& message : messages) {
        WatchedMessage watched;
        std::string reason;
        if (decodeWatchedMessage(message.bytes, watched, reason) && watched.sender == Role::host &&
            watched.message.type == MessageType::input && watched.message.input.frame == frame) {
            return &message.bytes;
        }
    }
    return nullptr;
}

TEST_F(NetWatch, ADigestThatDiffersFromTheWatchersEndsWatchingNamingTheFrame) {
    const int inputDelay = 2;
    std::vector<RelayedMessage> messages = relayedMatch(matchAtDelay2(), inputDelay);
    // The host's check of frame 300 comes in its input for frame 300 + d + 1.
    std::string* input = hostInputFor(messages, 300 + inputDelay + 1);
    ASSERT_NE(input, nullptr);
    (*input)[input->size() - 1] ^= 0x40;
    const WatcherRecord watcher = watchRelayed(messages);
    EXPECT_EQ(watcher.end.cause, WatchEndCause::desync);
    EXPECT_EQ(watcher.end.frame, 300u);
    EXPECT_EQ(watcher.seen.frames.size(), 300u + inputDelay + 1);
    EXPECT_EQ(watchEndLine(watcher.end), "sternregen: the watched game went apart in frame 300\n");
    EXPECT_EQ(watchEndNotice(watcher.end), "Das Spiel ist auseinandergelaufen (Bild 300).");
    EXPECT_EQ(watcher.why, "the watched game went apart in frame 300");
}

struct RefusedCase {
    const char* name;
    // Changes the relayed messages; the message at index `at` is the host's input for frame
    // 100 (hellos and start come first).
    std::function<void(std::vector<RelayedMessage>&, std::size_t at)> change;
    bool inMatch;       // refused in the match, else before it
    const char* reason; // the end's detail, or why watching could not begin
};

Message hostHello(Role role) {
    Hello hello = localHello(Role::host, "data");
    hello.role = role;
    return helloMessage(hello);
}

const RefusedCase refusedCases[] = {
    {"SenderNeitherPlayer", [](auto& m, std::size_t at) { m[at].bytes[0] = 2; }, true,
     "a message from sender 2"},
    {"Empty", [](auto& m, std::size_t at) { m[at].bytes.clear(); }, true, "an empty message"},
    {"Oversized", [](auto& m, std::size_t at) { m[at].bytes.resize(1026, '\0'); }, true,
     "a message of 1026 bytes"},
    {"Truncated", [](auto& m, std::size_t at) { m[at].bytes.resize(8); }, true,
     "the host sent a message of type 5 with 7 bytes, not 19"},
    {"UnknownType", [](auto& m, std::size_t at) { m[at].bytes[1] = 42; }, true,
     "the host sent a message of the unknown type 42"},
    {"InputOutOfOrder", [](auto& m, std::size_t at) { m.erase(m.begin() + at); }, true,
     "the host sent an input for frame 101 where frame 100 was due"},
    {"InputChecksAnotherFrame",
     [](auto& m, std::size_t at) {
         WatchedMessage watched;
         std::string reason;
         decodeWatchedMessage(m[at].bytes, watched, reason);
         ++watched.message.input.checkedFrame;
         m[at].bytes = fromPlayer(Role::host, watched.message);
     },
     true, "the host sent an input for frame 100 that checks frame 98"},
    {"StartFromTheGuest", [](auto& m, std::size_t) { m[2].bytes[0] = 1; }, false,
     "the room broke the protocol: the guest sent a start"},
    {"HelloInTheMatch",
     [](auto& m, std::size_t at) {
         m.insert(m.begin() + at, RelayedMessage{m[at].sentMs, m[1].bytes});
     },
     true, "the guest sent a hello in the middle of a match"},
    {"HelloOfTheWrongRole",
     [](auto& m, std::size_t) { m[1].bytes = fromPlayer(Role::guest, hostHello(Role::host)); },
     false, "the room broke the protocol: the guest says it is the host"},
    {"SecondHello", [](auto& m, std::size_t) { m.insert(m.begin() + 1, m[0]); }, false,
     "the room broke the protocol: the host sent a second hello"},
    {"OtherSprites",
     [](auto& m, std::size_t) {
         Message hello = hostHello(Role::guest);
         hello.hello.sprites[2] ^= 1;
         m[1].bytes = fromPlayer(Role::guest, hello);
     },
     false, "can't watch the guest's game: the other game has another data/Asteroid.bmp"},
    {"StartBeforeTheHellos", [](auto& m, std::size_t) { std::swap(m[1], m[2]); }, false,
     "the room broke the protocol: a start before both players' hellos"},
};

class NetWatchRefuses : public NetWatch, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(NetWatchRefuses, WhatBreaksTheProtocolSayingWhy) {
    std::vector<RelayedMessage> messages = relayedMatch(matchAtDelay2(), 2);
    const std::string* input = hostInputFor(messages, 100);
    ASSERT_NE(input, nullptr);
    std::size_t at = 0;
    while (&messages[at].bytes != input) {
        ++at;
    }
    GetParam().change(messages, at);
    const WatcherRecord watcher = watchRelayed(messages);
    if (GetParam().inMatch) {
        ASSERT_TRUE(watcher.began);
        EXPECT_EQ(watcher.end.cause, WatchEndCause::protocolError);
        EXPECT_EQ(watcher.end.detail, GetParam().reason);
        // Ended when it came, after frame 100 - 2 at most; what came before it was played.
        EXPECT_LE(watcher.seen.frames.size(), 100u);
        EXPECT_GE(watcher.seen.frames.size(), 90u);
        EXPECT_EQ(watchEndNotice(watcher.end), "Aus dem Raum kam eine falsche Nachricht.");
    } else {
        EXPECT_FALSE(watcher.began);
        EXPECT_EQ(watcher.why, GetParam().reason);
        EXPECT_FALSE(watcher.roomEnded);
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, NetWatchRefuses, ::testing::ValuesIn(refusedCases),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(NetWatch, ALinkThatClosesWithABacklogPlaysItOutFirst) {
    const WorldResult& world = matchAtDelay2();
    std::vector<RelayedMessage> messages = relayedMatch(world, 2);
    WatcherScript closing;
    closing.closesAfterLast = true;
    // All of the match, then the room's end: the match is played to its end, then the room is
    // over.
    const WatcherRecord whole = watchRelayed(messages, closing);
    expectWatchedAsPlayed(world.sides[0], whole);
    EXPECT_TRUE(whole.roomEnded);
    EXPECT_EQ(whole.why, "the room is over: its connection closed");

    // Cut after 20 s of the match, and seen late: all that came is played, then it ends.
    std::vector<RelayedMessage> cut = messages;
    cut.erase(std::remove_if(cut.begin(), cut.end(),
                             [](const RelayedMessage& m) { return m.sentMs > 20000; }),
              cut.end());
    closing.joinMs = 30000;
    const WatcherRecord closed = watchRelayed(cut, closing);
    EXPECT_EQ(closed.end.cause, WatchEndCause::closed);
    EXPECT_GT(closed.seen.frames.size(), 19u * 60);
    const std::size_t played = closed.seen.frames.size() - 1;
    EXPECT_EQ(closed.end.frame, played + 1);
    for (std::size_t f = 0; f < played; ++f) {
        ASSERT_EQ(closed.seen.frames[f], world.sides[0].frames[f]) << "frame " << f + 1;
    }
    EXPECT_EQ(watchEndNotice(closed.end), "Die Verbindung zum Raum ist abgebrochen.");

    // The same cut watched live with the link left open: silence, 65 s after the last message,
    // with a notice meanwhile.
    const WatcherRecord silent = watchRelayed(cut);
    EXPECT_EQ(silent.end.cause, WatchEndCause::silence);
    EXPECT_EQ(silent.seen.notices, std::vector<std::string>{watchWaitingNotice});
    EXPECT_GE(silent.seen.lastFrameMs, 20000 + watchSilenceLimitMs);
    EXPECT_LE(silent.seen.lastFrameMs, 20000 + watchSilenceLimitMs + 300);
    EXPECT_EQ(silent.why, "nothing came from the room for 65 s");
}

TEST_F(NetWatch, APlayerWhoGoesBackMidMatchEndsItOnceWhatCameIsPlayed) {
    const WorldResult& world = matchAtDelay2();
    std::vector<RelayedMessage> messages = relayedMatch(world, 2);
    messages.erase(std::remove_if(messages.begin(), messages.end(),
                                  [](const RelayedMessage& m) { return m.sentMs > 10000; }),
                   messages.end());
    messages.push_back({10000, fromPlayer(Role::guest, byeMessage(ByeReason::wentBack, 0))});
    const WatcherRecord watcher = watchRelayed(messages);
    EXPECT_EQ(watcher.end.cause, WatchEndCause::playersGone);
    EXPECT_GT(watcher.seen.frames.size(), 9u * 60);
    EXPECT_EQ(watchEndLine(watcher.end), "sternregen: the watched match ended in frame " +
                                             std::to_string(watcher.end.frame) +
                                             ": the guest went back\n");
}

TEST_F(NetWatch, TheWatchersOwnEscapeOrCloseEndsWatchingAtOnce) {
    const WorldResult& world = matchAtDelay2();
    for (const bool byClosing : {false, true}) {
        WatcherScript leaving;
        if (byClosing) {
            leaving.quitRequests.push_back(4000);
        } else {
            leaving.keys.push_back({SDLK_3, 4000, forever});
        }
        const WatcherRecord watcher = watchRelayed(relayedMatch(world, 2), leaving);
        EXPECT_EQ(watcher.end.cause, WatchEndCause::watcherLeft) << byClosing;
        EXPECT_LT(watcher.seen.lastFrameMs, 4100) << byClosing;
        EXPECT_EQ(watchEndLine(watcher.end), "") << byClosing;
        // Only the watcher's own screen ended it: no winner.
        EXPECT_EQ(watcher.seen.outcome.winner, 0) << byClosing;
    }
}

struct ScreensCase {
    const char* name;
    std::function<void(std::vector<RelayedMessage>&)> change;
    std::vector<KeyPress> keys; // the watcher's
    bool closesAfterLast;
    int status;
    const char* errors;
    bool played; // the whole match was watched
};

const ScreensCase screensCases[] = {
    {"PlayedThenTheRoomEnds",
     nullptr,
     {},
     true,
     0,
     "sternregen: the room is over: its connection closed\n",
     true},
    {"PlayedThenAPlayerGoesBack",
     [](auto& m) {
         m.push_back(
             {m.back().sentMs + 3000, fromPlayer(Role::host, byeMessage(ByeReason::wentBack, 0))});
     },
     {},
     false,
     0,
     "sternregen: the room is over: the host went back\n",
     true},
    {"GamesThatDiffer",
     [](auto& m) {
         Hello hello = localHello(Role::guest, "data");
         hello.replayFormat ^= 1;
         m[1].bytes = fromPlayer(Role::guest, helloMessage(hello));
     },
     {},
     true,
     1,
     nullptr,
     false},
    {"TheWatcherGoesBeforeAMatch",
     [](auto& m) { m.resize(2); },
     {{SDLK_ESCAPE, 3000, forever}},
     false,
     0,
     "",
     false},
    {"ThePlayersGoBeforeAMatch",
     [](auto& m) { m.resize(2); },
     {},
     true,
     1,
     "sternregen: the room is over: its connection closed\n",
     false},
    {"TheWatchedGameGoesApart",
     [](auto& m) {
         std::string* input = hostInputFor(m, 300 + 2 + 1);
         (*input)[input->size() - 1] ^= 1;
     },
     {{SDLK_3, 30000, forever}},
     true,
     0,
     "sternregen: the watched game went apart in frame 300\n",
     false},
};

class NetWatchScreens : public NetWatch, public ::testing::WithParamInterface<ScreensCase> {};

TEST_P(NetWatchScreens, EndWithTheirStatusAndOneLineForEachEndNotTheWatchers) {
    const ScreensCase& c = GetParam();
    std::vector<RelayedMessage> messages = relayedMatch(matchAtDelay2(), 2);
    if (c.change) {
        c.change(messages);
    }
    WatcherScript script;
    script.keys = c.keys;
    script.closesAfterLast = c.closesAfterLast;
    const ScreensRun run = watchThroughScreens(messages, script);
    EXPECT_EQ(run.status, c.status);
    if (c.errors != nullptr) {
        EXPECT_EQ(run.errors, c.errors);
    } else {
        EXPECT_EQ(run.errors.rfind("sternregen: can't watch the guest's game: the other game "
                                   "keeps replays in format ",
                                   0),
                  0u)
            << run.errors;
    }
    if (c.played) {
        EXPECT_EQ(run.frames, matchAtDelay2().sides[0].frames);
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, NetWatchScreens, ::testing::ValuesIn(screensCases),
                         [](const ::testing::TestParamInfo<ScreensCase>& info) {
                             return std::string(info.param.name);
                         });

// The feed alone: each player's inputs in order from d + 1, and a bounded queue.
TEST(WatchFeed, QueuesEachPlayersInputsInOrderWithinItsBound) {
    WatchFeed feed;
    beginWatchFeed(feed, 2);
    Input input;
    input.frame = 3;
    input.checkedFrame = 0;
    EXPECT_EQ(takeWatchedInput(feed, Role::guest, input), "");
    beginWatchedFrame(feed);
    EXPECT_TRUE(watchedFrameReady(feed)); // frames 1 and 2 need none
    beginWatchedFrame(feed);
    beginWatchedFrame(feed);
    EXPECT_FALSE(watchedFrameReady(feed)); // the host's input for 3 is missing
    EXPECT_EQ(takeWatchedInput(feed, Role::guest, input),
              "the guest sent an input for frame 3 where frame 4 was due");
    for (std::uint32_t f = 3; takeWatchedInput(feed, Role::host, input).empty(); ++f) {
        input.frame = f + 1;
        input.checkedFrame = f - 2;
    }
    EXPECT_EQ(feed.queued[0].size(), watchedInputLimit);
    EXPECT_EQ(takeWatchedInput(feed, Role::host, input),
              "the host sent more than 40000 inputs ahead of the watched game");
}

} // namespace

// The keys of the screens between matches: a key held since before the screen counts only once
// let go, and each key on its own, so that Escape let go and 3 pressed in one frame still count.
TEST(OnlineScreenKeys, CountEachPressOnceEachKeyOnItsOwn) {
    struct Frame {
        std::vector<SDLKey> held;
        bool pressed;
    };
    const std::vector<Frame> frames = {
        {{SDLK_ESCAPE}, false}, // held from the match
        {{SDLK_ESCAPE}, false},
        {{SDLK_3}, true},  // Escape let go, 3 pressed, in one frame
        {{SDLK_3}, false}, // still held
        {{}, false},
        {{SDLK_ESCAPE, SDLK_3}, true},
        {{SDLK_SPACE}, false}, // not one of the keys
    };
    HeldBefore before;
    std::vector<Uint8> keys(SDLK_LAST, 0);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        std::fill(keys.begin(), keys.end(), 0);
        for (SDLKey key : frames[i].held) {
            keys[key] = 1;
        }
        EXPECT_EQ(pressedNow(keys.data(), {SDLK_ESCAPE, SDLK_3}, before), frames[i].pressed)
            << "frame " << i;
    }
}
