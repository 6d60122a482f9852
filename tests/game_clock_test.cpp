/*
 * Checks the interval timers of both game modes and the grace period against schedules written out
 * by hand. One table of cases drives three parameterised tests: a frame every millisecond, a long
 * stall, and jumps to the ends of the 32-bit range. Each test polls its own copy of a timer,
 * because polling changes it. Two further tests follow the two-player countdown and the grace flag
 * frame by frame around their boundary moments.
 */
#include "playfield/game_clock.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t runEndMs = 400000;
constexpr std::int32_t unlimited = -1;

// When each timer must fire, written out from the schedule rather than from the timer fields.
struct FiringCase {
    std::string name;
    IntervalTimer timer;
    std::int32_t firstMomentMs; // frameMs must exceed it
    std::int32_t periodMs;
    std::int32_t count;        // firings in all, or unlimited
    // Read only when count is a limit, so the unlimited rows put 0 here. It equals firstMomentMs +
    // (count - 1) * periodMs: 10001 + 5 * 20000 = 110001.
    std::int32_t lastMomentMs; // for a limited timer, the moment of its last firing
};

const FiringCase firingCases[] = {
    {"SinglePlayerScore", singlePlayer::scoreTimer, 1000, 2000, unlimited, 0},
    {"SinglePlayerSpeedUp", singlePlayer::speedUpTimer, 10001, 20000, 6, 110001},
    {"SinglePlayerBonus", singlePlayer::bonusTimer, 10001, 20000, unlimited, 0},
    {"TwoPlayerCountdown", twoPlayer::countdownTimer, 1001, 2000, unlimited, 0},
    {"TwoPlayerSpeedUp", twoPlayer::speedUpTimer, 7001, 20000, 10, 187001},
    {"TwoPlayerBonus", twoPlayer::bonusTimer, 3001, 14000, unlimited, 0},
};

std::vector<std::int32_t> expectedFiringFrames(const FiringCase& c, std::int32_t untilMs) {
    std::vector<std::int32_t> frames;
    // A frame must exceed the moment, so with whole milliseconds the first one to fire is moment +
    // 1: moments 1000 and 3000 give frames 1001 and 3001.
    for (std::int32_t moment = c.firstMomentMs; moment + 1 <= untilMs; moment += c.periodMs) {
        if (c.count != unlimited && static_cast<std::int32_t>(frames.size()) == c.count) {
            break;
        }
        frames.push_back(moment + 1);
    }
    return frames;
}

class TimerSchedule : public ::testing::TestWithParam<FiringCase> {};

TEST_P(TimerSchedule, FiresInTheFirstFrameAfterEachDueMomentWhenFramesComeEveryMillisecond) {
    const FiringCase& c = GetParam();
    IntervalTimer timer = c.timer;
    std::vector<std::int32_t> fired;
    for (std::int32_t frameMs = 0; frameMs <= runEndMs; ++frameMs) {
        if (timer.poll(frameMs)) {
            fired.push_back(frameMs);
        }
    }
    EXPECT_EQ(fired, expectedFiringFrames(c, runEndMs));
    if (c.count != unlimited) {
        // Stops the test on a wrong count, since back() on an empty vector is undefined.
        ASSERT_EQ(static_cast<std::int32_t>(fired.size()), c.count);
        EXPECT_EQ(fired.back(), c.lastMomentMs + 1);
    }
}

TEST_P(TimerSchedule, AfterAStallFiresOncePerFrameUntilItHasCaughtUp) {
    const FiringCase& c = GetParam();
    IntervalTimer timer = c.timer;
    ASSERT_FALSE(timer.poll(0));
    const std::int32_t stallEndMs = 100000;
    const auto missed = static_cast<std::int32_t>(expectedFiringFrames(c, stallEndMs).size());
    ASSERT_GT(missed, 1);
    // One poll yields at most one firing, however many are due. The score timer has 50 due by
    // 100000 (moments 1000 to 99000), so frames 100000 to 100049 all fire and 100050 does not, the
    // next moment being 101000.
    for (std::int32_t frame = 0; frame < missed; ++frame) {
        EXPECT_TRUE(timer.poll(stallEndMs + frame)) << "catch-up frame " << frame;
    }
    EXPECT_FALSE(timer.poll(stallEndMs + missed));
    EXPECT_EQ(timer.firings, missed);
}

// A replayed clock may jump to either end of the 32-bit range: nothing overflows (the sanitizer
// build stops at any signed overflow), a jump back fires nothing, and a timer kept at the
// largest moment fires until it has moved past it, then no more.
TEST_P(TimerSchedule, ClockJumpsToEitherEndOfTheRangeOverflowNothing) {
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    IntervalTimer timer = GetParam().timer;
    EXPECT_FALSE(timer.poll(lowest));
    EXPECT_TRUE(timer.poll(highest));
    EXPECT_FALSE(timer.poll(lowest));
    int firings = 1;
    while (timer.poll(highest)) {
        ++firings;
        // Bounds a timer that never moves past the largest moment. The shortest period, 2000 ms,
        // needs about 1.07 million firings to cover the range, which stays below the limit.
        ASSERT_LT(firings, 2000000);
    }
    EXPECT_FALSE(timer.poll(highest));
    if (GetParam().count != unlimited) {
        EXPECT_EQ(firings, GetParam().count);
    }
}

INSTANTIATE_TEST_SUITE_P(AllTimers, TimerSchedule, ::testing::ValuesIn(firingCases),
                         [](const auto& info) { return info.param.name; });

TEST(CountdownTimer, TimeLeftReachesZeroAfter49001AndMinusOneAfter51001) {
    struct Reading {
        std::int32_t frameMs;
        std::int32_t timeLeft;
    };
    const Reading readings[] = {{1001, 25}, {1002, 24}, {49001, 1},
                                {49002, 0}, {51001, 0}, {51002, -1}};
    IntervalTimer countdown = twoPlayer::countdownTimer;
    std::int32_t timeLeft = 25;
    const Reading* next = readings;
    for (std::int32_t frameMs = 0; next != std::end(readings); ++frameMs) {
        if (countdown.poll(frameMs)) {
            --timeLeft;
        }
        // Compared after the poll, so a reading includes that frame's own step. Readings must be
        // in ascending order, as the loop ends only once each has been met: the 25th step, at
        // 49002, brings 25 down to 0.
        if (frameMs == next->frameMs) {
            EXPECT_EQ(timeLeft, next->timeLeft) << "at frameMs " << frameMs;
            ++next;
        }
    }
}

TEST(GracePeriod, HoldsThroughFrame3000AndEndsAt3001) {
    bool graceActive = true;
    for (std::int32_t frameMs = 0; frameMs <= 3000; ++frameMs) {
        updateGrace(graceActive, frameMs);
        ASSERT_TRUE(graceActive) << "at frameMs " << frameMs;
    }
    updateGrace(graceActive, 3001);
    EXPECT_FALSE(graceActive);
}

} // namespace
