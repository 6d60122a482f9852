// Two sides of an online match in one process: the real game on each, the net binding under it,
// an in-process link between them, and virtual time, so whole matches run in a moment.
#include "net/lockstep.h"
#include "support/asset_folder.h"
#include "support/net_world.h"
#include "support/reading_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr std::int32_t forever = 1 << 30;

// Both players steer all the match, each with the keys of their own machine: the host with the
// arrows, the guest with W S D A, turning at different moments, so ships meet, get hit and catch.
World steeringWorld() {
    World world;
    SideScript& host = world.scripts[0];
    SideScript& guest = world.scripts[1];
    for (std::int32_t t = 500; t < 70000; t += 2400) {
        host.keys.push_back({SDLK_LEFT, t, t + 700});
        host.keys.push_back({SDLK_UP, t + 300, t + 500});
        host.keys.push_back({SDLK_RIGHT, t + 1300, t + 1900});
        host.keys.push_back({SDLK_DOWN, t + 2000, t + 2300});
        guest.keys.push_back({SDLK_d, t + 100, t + 900});
        guest.keys.push_back({SDLK_w, t + 950, t + 1200});
        guest.keys.push_back({SDLK_a, t + 1500, t + 2100});
        guest.keys.push_back({SDLK_s, t + 2150, t + 2350});
    }
    return world;
}

void expectSameMatch(const WorldResult& result) {
    expectSameReadings(result.sides[1], result.sides[0]);
}

// The first drain at which the column (0 P, 1 Escape) or the quits or lost focus are set.
std::size_t firstDrainWith(const SideRecord& side, int column) {
    for (std::size_t i = 0; i < side.pausedKeys.size(); ++i) {
        if (side.pausedKeys[i][column] != 0) {
            return i;
        }
    }
    return side.pausedKeys.size();
}

class NetMatch : public ::testing::Test {
  protected:
    AssetFolder assets;
};

struct DelayCase {
    int inputDelay;
    LinkConditions conditions;
};

class NetMatchAtDelay : public NetMatch, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(NetMatchAtDelay, BothSidesPlayTheSameMatchFrameForFrame) {
    World world = steeringWorld();
    world.conditions = GetParam().conditions;
    const WorldResult result = playWorld(world, GetParam().inputDelay);
    expectSameMatch(result);
    // Played to its end: the countdown decided it, and the ships moved and scored.
    EXPECT_NE(result.sides[0].outcome.winner, 0);
    EXPECT_NE(result.sides[0].outcome.score1, 0);
    EXPECT_NE(result.sides[0].outcome.score2, 0);
    for (const SideRecord& side : result.sides) {
        EXPECT_EQ(side.netEnd.cause, MatchEndCause::played);
    }
    // Every frame of the match read the one clock: base plus the frame at 60 a second.
    EXPECT_EQ(result.sides[0].clock.front(), 0x7ffff000);
}

INSTANTIATE_TEST_SUITE_P(Links, NetMatchAtDelay,
                         ::testing::Values(DelayCase{1, LinkConditions{0, 0, 0, 200, 1}},
                                           DelayCase{3, LinkConditions{25, 10, 40, 150, 2}},
                                           DelayCase{7, LinkConditions{90, 20, 50, 250, 3}}),
                         [](const ::testing::TestParamInfo<DelayCase>& info) {
                             return "Delay" + std::to_string(info.param.inputDelay);
                         });

TEST_F(NetMatch, TheSideAheadSlowsDownSoThatStallsStayRare) {
    World world = steeringWorld();
    world.conditions = LinkConditions{30, 10, 0, 200, 4};
    // The guest's machine is slower to show a frame: the host must wait for it.
    world.scripts[1].flipCostMs = 5;
    const WorldResult result = playWorld(world, 3);
    expectSameMatch(result);
    for (const SideRecord& side : result.sides) {
        EXPECT_LT(side.netEnd.framesStalled, side.frames.size() / 20);
    }
}

struct LandingCase {
    const char* name;
    int side;
    bool quit;
    bool focus;
    SDLKey key; // SDLK_UNKNOWN: none
};

class NetMatchLanding : public NetMatch, public ::testing::WithParamInterface<LandingCase> {};

// P, a lost focus, Escape and a quit request from either side reach both games in one frame.
TEST_P(NetMatchLanding, InTheSameFrameOnBothSides) {
    const LandingCase c = GetParam();
    World world = steeringWorld();
    world.conditions = LinkConditions{20, 8, 0, 200, 5};
    SideScript& script = world.scripts[c.side];
    if (c.key != SDLK_UNKNOWN) {
        script.keys.push_back({c.key, 5000, 5100});
        if (c.key == SDLK_p) {
            // And P again to resume, from the other side.
            world.scripts[1 - c.side].keys.push_back({SDLK_p, 8000, 8100});
        }
    }
    if (c.quit) {
        script.quitRequests.push_back(5000);
    }
    if (c.focus) {
        script.focusLosses.push_back(5000);
        world.scripts[c.side].keys.push_back({SDLK_p, 7000, 7100});
    }
    const bool leaves = c.quit || c.key == SDLK_ESCAPE;
    if (!leaves) {
        world.scripts[0].keys.push_back({SDLK_ESCAPE, 12000, forever});
    }
    const WorldResult result = playWorld(world, 3);
    expectSameMatch(result);
    const SideRecord& host = result.sides[0];
    if (c.key == SDLK_p) {
        EXPECT_LT(firstDrainWith(host, 0), host.pausedKeys.size());
    }
    if (c.focus) {
        EXPECT_NE(std::count(host.focusLosses.begin(), host.focusLosses.end(), 1), 0);
    }
    if (leaves) {
        // Ended early, at about 5 s, with no winner; the other side is told who left.
        EXPECT_EQ(host.outcome.winner, 0);
        EXPECT_LT(host.frames.size(), 6u * 60);
        EXPECT_EQ(result.sides[c.side].netEnd.cause, MatchEndCause::played);
        EXPECT_EQ(result.sides[1 - c.side].netEnd.cause, MatchEndCause::peerLeft);
    } else {
        // Paused: the clock stood still for a while, and the match went on after it.
        EXPECT_GT(host.frames.size(), 12u * 60);
    }
}

INSTANTIATE_TEST_SUITE_P(Events, NetMatchLanding,
                         ::testing::Values(LandingCase{"HostP", 0, false, false, SDLK_p},
                                           LandingCase{"GuestP", 1, false, false, SDLK_p},
                                           LandingCase{"HostFocus", 0, false, true, SDLK_UNKNOWN},
                                           LandingCase{"GuestFocus", 1, false, true, SDLK_UNKNOWN},
                                           LandingCase{"HostEscape", 0, false, false, SDLK_ESCAPE},
                                           LandingCase{"GuestEscape", 1, false, false, SDLK_ESCAPE},
                                           LandingCase{"HostQuit", 0, true, false, SDLK_UNKNOWN},
                                           LandingCase{"GuestQuit", 1, true, false, SDLK_UNKNOWN}),
                         [](const ::testing::TestParamInfo<LandingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(NetMatch, PausedFramesStillExchangeInputsAndTheClockStandsStill) {
    World world = steeringWorld();
    world.scripts[1].keys.push_back({SDLK_p, 5000, 5100});
    world.scripts[0].keys.push_back({SDLK_p, 9000, 9100});
    world.scripts[0].keys.push_back({SDLK_ESCAPE, 12000, forever});
    const WorldResult result = playWorld(world, 2);
    expectSameMatch(result);
    // About 4 s of paused frames: 12 s of frames, 8 s of the game's time on the countdown.
    const std::vector<std::int32_t>& last = result.sides[0].frames.back();
    EXPECT_GE(last[6], 25 - 5);
}

TEST_F(NetMatch, SilenceEndsTheMatchOnBothSidesWithin3Seconds) {
    World world = steeringWorld();
    world.conditions.delayMs = 20;
    world.silentFromMs = 6000;
    const WorldResult result = playWorld(world, 3);
    for (const SideRecord& side : result.sides) {
        EXPECT_EQ(side.netEnd.cause, MatchEndCause::silence);
        EXPECT_GE(side.lastFrameMs, 6000 + 3000 - 100);
        EXPECT_LE(side.lastFrameMs, 6000 + 3000 + 200);
        ASSERT_FALSE(side.notices.empty());
        EXPECT_EQ(side.notices.front(), std::string(waitingNotice));
        EXPECT_EQ(side.outcome.winner, 0);
    }
}

TEST_F(NetMatch, AHiddenPageIsWaitedForUpToAMinuteAndPausesTheMatchWhenBack) {
    World world = steeringWorld();
    world.conditions.delayMs = 20;
    world.scripts[1].hiddenFromMs = 5000;
    world.scripts[1].hiddenForMs = 20000;
    world.scripts[1].keys.push_back({SDLK_p, 27000, 27100});
    world.scripts[0].keys.push_back({SDLK_ESCAPE, 30000, forever});
    const WorldResult result = playWorld(world, 3);
    expectSameMatch(result);
    const SideRecord& host = result.sides[0];
    EXPECT_EQ(host.netEnd.cause, MatchEndCause::played);
    EXPECT_EQ(host.notices, std::vector<std::string>{waitingNotice});
    EXPECT_GE(host.netEnd.longestStallMs, 19000);
    EXPECT_NE(std::count(host.focusLosses.begin(), host.focusLosses.end(), 1), 0);

    World gone = world;
    gone.scripts[1].hiddenForMs = 61000;
    const WorldResult left = playWorld(gone, 3);
    EXPECT_EQ(left.sides[0].netEnd.cause, MatchEndCause::silence);
    EXPECT_GE(left.sides[0].lastFrameMs, 5000 + 60000);
    EXPECT_LE(left.sides[0].lastFrameMs, 5000 + 60000 + 300);
}

TEST_F(NetMatch, APlayerWhoClosesTheWindowWhileWaitingIsNotKeptWaiting) {
    World world = steeringWorld();
    world.conditions.delayMs = 20;
    world.scripts[1].hiddenFromMs = 5000;
    world.scripts[1].hiddenForMs = 20000;
    world.scripts[0].quitRequests.push_back(8000);
    const WorldResult result = playWorld(world, 3);
    EXPECT_EQ(result.sides[0].netEnd.cause, MatchEndCause::leftWaiting);
    EXPECT_LE(result.sides[0].lastFrameMs, 8000 + 100);
    EXPECT_EQ(matchEndNotice(result.sides[0].netEnd), "");
    // The other side, back, is told.
    EXPECT_EQ(result.sides[1].netEnd.cause, MatchEndCause::peerLeft);
}

TEST_F(NetMatch, AClosedLinkEndsTheMatchAtTheNextFrame) {
    World world = steeringWorld();
    world.conditions.delayMs = 20;
    world.closedFromMs = 6000;
    const WorldResult result = playWorld(world, 3);
    for (const SideRecord& side : result.sides) {
        EXPECT_EQ(side.netEnd.cause, MatchEndCause::closed);
        EXPECT_LE(side.lastFrameMs, 6000 + 40);
        EXPECT_TRUE(side.notices.empty());
    }
}

TEST_F(NetMatch, ACorruptedDigestEndsTheMatchOnBothSidesNamingItsFrame) {
    World world = steeringWorld();
    world.conditions.delayMs = 15;
    const int inputDelay = 2;
    // The host's check of frame 300 arrives damaged.
    world.tamper = [](int side, std::string& bytes) {
        if (side == 0 && bytes.size() == 19 && bytes[0] == 5 &&
            static_cast<std::uint8_t>(bytes[1]) == 300 + inputDelay + 1 - 256 && bytes[2] == 1) {
            bytes[18] ^= 0x40;
        }
    };
    const WorldResult result = playWorld(world, inputDelay);
    for (const SideRecord& side : result.sides) {
        EXPECT_EQ(side.netEnd.cause, MatchEndCause::desync);
        EXPECT_EQ(side.netEnd.frame, 300u);
        EXPECT_LT(side.frames.size(), 320u);
        EXPECT_EQ(matchEndNotice(side.netEnd),
                  "Die beiden Spiele sind auseinandergelaufen (Bild 300).");
    }
}

TEST_F(NetMatch, GarbageFromTheOtherSideEndsTheMatchWithItsReason) {
    World world = steeringWorld();
    world.tamper = [](int side, std::string& bytes) {
        if (side == 1 && bytes.size() == 19 && bytes[0] == 5 && bytes[1] == 100) {
            bytes.resize(7);
        }
    };
    const WorldResult result = playWorld(world, 1);
    EXPECT_EQ(result.sides[0].netEnd.cause, MatchEndCause::protocolError);
    EXPECT_EQ(result.sides[0].netEnd.detail, "a message of type 5 with 7 bytes, not 19");
    // The guest is told by a bye and ends too.
    EXPECT_EQ(result.sides[1].netEnd.cause, MatchEndCause::protocolError);
    EXPECT_LT(result.sides[1].frames.size(), 130u);
}

struct MeetingCase {
    std::int32_t delayMs;
    int inputDelay; // 0: refused
};

class NetMeeting : public NetMatch, public ::testing::WithParamInterface<MeetingCase> {};

TEST_P(NetMeeting, TheRoundTripChoosesTheInputDelayOrRefusesTheLink) {
    World world = steeringWorld();
    world.conditions.delayMs = GetParam().delayMs;
    world.scripts[0].keys.push_back({SDLK_ESCAPE, 3000, forever});
    const WorldResult result = playWorld(world, 0, true);
    EXPECT_NEAR(result.roundTripMs, 2 * GetParam().delayMs, 3);
    const std::string trip = std::to_string(result.roundTripMs);
    if (GetParam().inputDelay == 0) {
        EXPECT_EQ(result.meetingFailures[0], "the link is too slow for a match: " + trip +
                                                 " ms there and back, at most 250 are played");
        EXPECT_EQ(result.meetingFailures[1],
                  "the link is too slow: " + trip + " ms there and back, at most 250 are played");
        EXPECT_TRUE(result.sides[0].frames.empty());
        EXPECT_TRUE(result.sides[1].frames.empty());
    } else {
        EXPECT_EQ(result.inputDelay, GetParam().inputDelay);
        EXPECT_EQ(result.meetingFailures[0], "");
        expectSameMatch(result);
    }
}

INSTANTIATE_TEST_SUITE_P(RoundTrips, NetMeeting,
                         ::testing::Values(MeetingCase{0, 1}, MeetingCase{12, 2},
                                           MeetingCase{30, 3}, MeetingCase{100, 7},
                                           MeetingCase{120, 8}, MeetingCase{130, 0}));

} // namespace
