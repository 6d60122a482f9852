#include "policy/frame_cap.h"

#include "support/asset_folder.h"
#include "support/scripted_platform.h"
#include "support/whole_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Virtual time for the cap's wait. A clock reading costs a microsecond, so a wait that spun
// on the clock would still end, but would show up as time awake.
struct VirtualTime {
    std::int64_t nowUs = 0;
    std::int64_t asleepUs = 0;
    std::int64_t overshootUs = 0; // how much longer than asked every sleep lasts
    int clockReads = 0;
    int sleeps = 0;
};

VirtualTime virtualTime;

std::int64_t virtualNowUs() {
    ++virtualTime.clockReads;
    return virtualTime.nowUs++;
}

void virtualSleepUs(std::int64_t us) {
    ++virtualTime.sleeps;
    const std::int64_t sleptUs = us + virtualTime.overshootUs;
    virtualTime.nowUs += sleptUs;
    virtualTime.asleepUs += sleptUs;
}

const PacingClock virtualClock{virtualNowUs, virtualSleepUs};

// A small deterministic generator, so that every run sees the same jitter and frame costs.
struct Noise {
    std::uint32_t state;
    // A whole number from low to high.
    std::int64_t between(std::int64_t low, std::int64_t high) {
        state = state * 1664525u + 1013904223u;
        return low + static_cast<std::int64_t>(state >> 8) % (high - low + 1);
    }
};

// A display whose flip blocks until its next refresh, which comes a little early or late.
struct Display {
    double refreshHz; // 0: the flip does not wait
    std::int64_t jitterUs;

    std::int64_t periodUs() const { return std::llround(1e6 / refreshHz); }

    // When a flip started at nowUs returns.
    std::int64_t flipReturnsAt(std::int64_t nowUs, Noise& noise) const {
        if (refreshHz == 0) {
            return nowUs;
        }
        const double period = 1e6 / refreshHz;
        auto refresh = static_cast<std::int64_t>(std::floor(nowUs / period));
        for (;; ++refresh) {
            const std::int64_t at =
                std::llround(refresh * period) + noise.between(-jitterUs, jitterUs);
            if (at >= nowUs) {
                return at;
            }
        }
    }
};

struct PacedRun {
    std::vector<std::int64_t> shownUs; // when each frame reached the screen
    std::int64_t waitedUs = 0;         // time spent in the cap's wait
    std::int64_t asleepUs = 0;

    double averageFps() const {
        return (shownUs.size() - 1) * 1e6 / (shownUs.back() - shownUs.front());
    }
    std::vector<std::int64_t> intervalsUs() const {
        std::vector<std::int64_t> intervals;
        for (std::size_t i = 1; i < shownUs.size(); ++i) {
            intervals.push_back(shownUs[i] - shownUs[i - 1]);
        }
        return intervals;
    }
    std::int64_t longestIntervalUs() const {
        const std::vector<std::int64_t> intervals = intervalsUs();
        return *std::max_element(intervals.begin(), intervals.end());
    }
    // A frame that missed a refresh follows the one before two refreshes later.
    bool missedARefresh(const Display& display) const {
        return longestIntervalUs() * 2 > display.periodUs() * 3;
    }
};

// How long the game works on a frame before its flip, at random between the two.
struct Work {
    std::int64_t leastUs = 1000;
    std::int64_t mostUs = 5000;
};

// Frames of work, each followed by the flip and then the cap's wait, for durationUs of
// virtual time. A stall, if given, is extra work in the frame that starts after stallAtUs.
PacedRun play(const Display& display, int maxFps, std::int64_t durationUs, Work work = {},
              std::optional<std::int64_t> stallAtUs = std::nullopt, std::int64_t stallUs = 0) {
    virtualTime = VirtualTime{};
    virtualTime.overshootUs = 80;
    Noise noise{12345};
    FrameCap cap = makeFrameCap(maxFps);
    PacedRun run;
    bool stalled = false;
    while (virtualTime.nowUs < durationUs) {
        virtualTime.nowUs += noise.between(work.leastUs, work.mostUs);
        if (stallAtUs && !stalled && virtualTime.nowUs >= *stallAtUs) {
            virtualTime.nowUs += stallUs;
            stalled = true;
        }
        virtualTime.nowUs = display.flipReturnsAt(virtualTime.nowUs, noise);
        run.shownUs.push_back(virtualTime.nowUs);
        const std::int64_t before = virtualTime.nowUs;
        waitForNextFrame(cap, virtualClock);
        run.waitedUs += virtualTime.nowUs - before;
    }
    run.asleepUs = virtualTime.asleepUs;
    return run;
}

constexpr std::int64_t oneMinuteUs = 60'000'000;

TEST(FrameCapTest, KeepsSixtyFramesASecondOrTheDisplaysRateWithoutMissingRefreshes) {
    // 60.05 Hz: a "60 Hz" display a little faster than the cap, whose refreshes the deadlines
    // would slowly drift across. 62.5 and 63.69 Hz: flips of 16.0 and 15.7 ms, a little too
    // fast to pass uncapped.
    for (const double refreshHz :
         {60.0, 60.05, 59.94, 60.3, 62.5, 1e6 / 15700, 75.0, 120.0, 144.0, 240.0}) {
        SCOPED_TRACE(refreshHz);
        const Display display{refreshHz, 200};
        const PacedRun run = play(display, 60, oneMinuteUs);
        const double expected = std::min(60.0, refreshHz) * (refreshHz < 60.6 ? refreshHz / 60 : 1);
        EXPECT_NEAR(run.averageFps(), expected, 60 * 0.01);
        if (refreshHz < 60.6) {
            EXPECT_FALSE(run.missedARefresh(display)) << run.longestIntervalUs() << " us";
        }
        if (refreshHz == 144.0) {
            EXPECT_LE(run.longestIntervalUs(), 3 * display.periodUs() + 2 * display.jitterUs);
        }
    }
}

TEST(FrameCapTest, FollowsOtherCapsUpToTheDisplaysRate) {
    const struct {
        int maxFps;
        double refreshHz;
        double expectedFps;
        Work work;
    } cases[] = {
        {75, 0, 75, {}},
        {144, 0, 144, {}},
        {144, 240, 144, {}},
        {75, 60, 60, {}},
        {144, 1e6 / 6060, 144, {}},   // flips of 6.06 ms: 165 Hz
        {1000, 1e4, 1000, {20, 200}}, // flips of 0.1 ms and frames that take less
        {1000, 0, 1000, {20, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxFps << " fps on " << c.refreshHz << " Hz");
        const PacedRun run = play(Display{c.refreshHz, 200}, c.maxFps, 10'000'000, c.work);
        EXPECT_NEAR(run.averageFps(), c.expectedFps, c.expectedFps * 0.01);
    }
}

// Every cap the setting allows, on displays at least 1 % faster than it, on a flip that does
// not wait, and on displays within 1 % of it, which must pace the game alone. Frames take a
// twentieth to a quarter of the cap's period, and the jitter of a refresh is at most a
// fortieth of it.
TEST(FrameCapTest, EveryCapHoldsItsRateOrFollowsADisplayWithinOnePercent) {
    for (int maxFps = 1; maxFps <= highestMaxFps; ++maxFps) {
        const std::int64_t periodUs = 1'000'000 / maxFps;
        const Work work{periodUs / 20, periodUs / 4};
        const std::int64_t jitterUs = std::min<std::int64_t>(200, periodUs / 40);
        for (const double faster : {0.0, 1.01, 1.37, 4.0}) {
            const PacedRun run =
                play(Display{maxFps * faster, jitterUs}, maxFps, 300 * periodUs, work);
            ASSERT_NEAR(run.averageFps(), maxFps, maxFps * 0.01)
                << maxFps << " fps on " << maxFps * faster << " Hz";
        }
        for (const double near : {0.999, 1.004}) {
            const Display display{maxFps * near, jitterUs};
            const PacedRun run = play(display, maxFps, 300 * periodUs, work);
            ASSERT_NEAR(run.averageFps(), display.refreshHz, maxFps * 0.01)
                << maxFps << " fps on " << display.refreshHz << " Hz";
            ASSERT_FALSE(run.missedARefresh(display))
                << maxFps << " fps on " << display.refreshHz << " Hz: " << run.longestIntervalUs()
                << " us";
        }
    }
}

// Cap 0 follows the display: the refresh rate SDL reports, held where the flip does not wait
// (SDL's software renderer) and passed through where it does, also when the reported whole
// number is a little off the display's real rate.
TEST(FrameCapTest, ZeroCapKeepsTheDisplaysPaceOnAFlipThatWaitsOrNot) {
    const struct {
        int reportedHz;
        double realHz;
    } cases[] = {{60, 60}, {144, 144}, {240, 240}, {60, 59.94}, {144, 143.86}, {75, 74.97}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.realHz << " Hz reported as " << c.reportedHz);
        const int fps = displayPacedFps(c.reportedHz);
        const Work work{500, 1000000 / (4 * c.reportedHz)};
        const PacedRun notWaiting = play(Display{0, 0}, fps, 10'000'000, work);
        EXPECT_NEAR(notWaiting.averageFps(), c.realHz, c.realHz * 0.01);
        const Display display{c.realHz, 100};
        const PacedRun waiting = play(display, fps, 10'000'000, work);
        EXPECT_NEAR(waiting.averageFps(), c.realHz, c.realHz * 0.01);
        EXPECT_FALSE(waiting.missedARefresh(display)) << waiting.longestIntervalUs() << " us";
    }
}

TEST(FrameCapTest, ZeroCapTakesSixtyWhereTheDisplaySaysNothingOfItsRate) {
    const struct {
        int reportedHz;
        int fps;
    } cases[] = {{0, 60}, {-1, 60}, {1, 1}, {144, 144}, {1000, 1000}, {1001, 60}};
    for (const auto& c : cases) {
        EXPECT_EQ(displayPacedFps(c.reportedHz), c.fps) << c.reportedHz << " Hz";
    }
}

TEST(FrameCapTest, SleepsThroughTheWaitWhenTheFlipDoesNotWait) {
    const PacedRun run = play(Display{0, 0}, 60, oneMinuteUs);
    EXPECT_NEAR(run.averageFps(), 60.0, 0.6);
    EXPECT_GE(run.asleepUs, run.waitedUs * 9 / 10);
    // One clock reading a frame: nothing polls the clock while it waits.
    EXPECT_LE(virtualTime.clockReads, static_cast<int>(run.shownUs.size()));
}

TEST(FrameCapTest, StartsAfreshAfterAStallInsteadOfRushingToCatchUp) {
    for (const std::int64_t stallUs : {500'000, 3'000'000}) {
        for (const double refreshHz : {0.0, 60.0, 144.0}) {
            SCOPED_TRACE(testing::Message() << stallUs << " us stall on " << refreshHz << " Hz");
            const PacedRun run =
                play(Display{refreshHz, 200}, 60, 10'000'000, {}, 5'000'000, stallUs);
            const std::vector<std::int64_t> intervals = run.intervalsUs();
            const auto stall = std::max_element(intervals.begin(), intervals.end());
            ASSERT_GE(*stall, stallUs);
            // The frames after it come at the normal pace, not in a burst: 30 in half a second.
            const std::int64_t resumedUs = run.shownUs[stall - intervals.begin() + 1];
            const auto framesIn = [&](std::int64_t fromUs, std::int64_t lengthUs) {
                return std::count_if(run.shownUs.begin(), run.shownUs.end(), [&](std::int64_t at) {
                    return fromUs < at && at <= fromUs + lengthUs;
                });
            };
            EXPECT_NEAR(framesIn(resumedUs, 100'000), 6, 1);
            EXPECT_NEAR(framesIn(resumedUs, 500'000), 30, 1);
        }
    }
}

TEST(FrameCapTest, WithoutACapNeitherReadsTheClockNorSleeps) {
    virtualTime = VirtualTime{};
    FrameCap cap = makeFrameCap(0);
    for (int frame = 0; frame < 100; ++frame) {
        waitForNextFrame(cap, virtualClock);
    }
    EXPECT_EQ(virtualTime.clockReads, 0);
    EXPECT_EQ(virtualTime.sleeps, 0);
}

TEST(FrameCapTest, ReadsTheWantedRateFromTheEnvironmentsValue) {
    const struct {
        const char* value;
        int maxFps;
        bool complaint;
    } cases[] = {
        {nullptr, 60, false},  {"0", 0, false},    {"75", 75, false},
        {"1000", 1000, false}, {"1001", 60, true}, {"-5", 60, true},
        {"abc", 60, true},     {"", 60, true},     {"60fps", 60, true},
        {" 75", 60, true},     {"+75", 60, true},  {"99999999999999999999", 60, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        std::string complaint;
        EXPECT_EQ(maxFpsSetting(c.value, complaint), c.maxFps);
        if (c.complaint) {
            EXPECT_EQ(std::count(complaint.begin(), complaint.end(), '\n'), 0) << complaint;
            EXPECT_NE(complaint.find("STERNREGEN_MAX_FPS"), std::string::npos) << complaint;
        } else {
            EXPECT_EQ(complaint, "");
        }
    }
}

// However long or odd the value, the complaint is one short line of printable ASCII that
// shows the value's start between its quotes.
TEST(FrameCapTest, ShowsARejectedValueShortAndInPrintableAscii) {
    const std::string longValue(100000, '9');
    const struct {
        std::string value;
        std::string shown;
    } cases[] = {
        {longValue, std::string(37, '9') + "..."},
        {"\xff\xfe", "\\xff\\xfe"},
        {"7\n5", "7\\x0a5"},
        {"sechzig \"60\" \\o/", "sechzig \\\"60\\\" \\\\o/"},
        {std::string(38, 'x') + "\x7f", std::string(37, 'x') + "..."},
        {std::string(40, 'x'), std::string(40, 'x')},
        {std::string(36, 'x') + "\x01", std::string(36, 'x') + "\\x01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        std::string complaint;
        EXPECT_EQ(maxFpsSetting(c.value.c_str(), complaint), 60);
        EXPECT_NE(complaint.find("STERNREGEN_MAX_FPS=\"" + c.shown + "\" is not"),
                  std::string::npos)
            << complaint;
        EXPECT_LE(c.shown.size(), 40u);
        EXPECT_EQ(complaint.find('\n'), std::string::npos);
        EXPECT_TRUE(std::all_of(complaint.begin(), complaint.end(), [](char ch) {
            return ch >= 0x20 && ch <= 0x7e;
        })) << complaint;
    }
}

// The whole program on the scripted platform with the cap in virtual time: a game and the
// menu after it run at 60 frames a second, and the end pause is not followed by a burst.
TEST(FrameCapTest, PacesTheMenuAndAGameInVirtualTime) {
    AssetFolder assets;
    std::vector<std::int32_t> flipsAtMs;
    ScriptedPlatform* running = nullptr;
    Script script;
    script.clockReadCostMs = 1;
    script.flipCostMs = 2;
    script.maxFps = 60;
    script.keys = {{SDLK_1, 2000, 2100}, {SDLK_ESCAPE, 6000, 6100}, {SDLK_3, 11000, 1 << 30}};
    script.onFlip = [&](SDL_Surface*) { flipsAtMs.push_back(running->nowMs()); };
    ScriptedPlatform platform(script);
    running = &platform;
    std::ostringstream credits;
    runWholeProgram(credits);

    const auto framesBetween = [&](std::int32_t fromMs, std::int32_t untilMs) {
        return std::count_if(flipsAtMs.begin(), flipsAtMs.end(),
                             [&](std::int32_t at) { return fromMs <= at && at < untilMs; });
    };
    EXPECT_NEAR(framesBetween(3000, 5000), 120, 2); // the game
    EXPECT_NEAR(framesBetween(9500, 10500), 60, 2); // the menu after the game's end pause
    EXPECT_LE(framesBetween(9000, 9100), 7);        // no burst right after the pause
}

} // namespace
