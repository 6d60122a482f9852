#pragma once

#include <cstdint>
#include <string>

// Every movement counts per frame, so the game plays at its intended speed only at 60 frames a
// second. The cap holds back frames that come sooner, on displays that refresh faster and where
// the flip does not wait for the refresh at all.
struct FrameCap {
    std::int64_t periodUs = 0; // 0: no cap
    std::int64_t dueUs = 0;    // the earliest moment the next frame may be shown
    bool running = false;      // false until the first frame has set the schedule

    // The flip's own pace, learnt from the time between the flips of frames the cap let go on
    // at once: a display within a hair of the cap paces the game alone.
    std::int64_t lastFlipUs = 0;
    bool lastWentOn = false; // the frame before went on without a wait
    int flipSamples = 0;
    double flipIntervalUs = 0;
};

constexpr int defaultMaxFps = 60;
constexpr int highestMaxFps = 1000;

FrameCap makeFrameCap(int maxFps);

// The rate that a cap of 0 holds where the flip does not wait for the display: the display's
// refresh as SDL reports it, or 60 where it reports none (0) or one out of the cap's range. On
// a flip that waits, the cap at that rate holds nothing back: the flip paces the game alone.
int displayPacedFps(int refreshHz);

// Right after a flip at nowUs: how long to wait before the next frame may start (0: go on at
// once), moving the deadline schedule on.
std::int64_t frameCapWaitUs(FrameCap& cap, std::int64_t nowUs);

// The clock and the sleep that the cap's wait uses; a test gives it virtual ones.
struct PacingClock {
    std::int64_t (*nowUs)();
    void (*sleepUs)(std::int64_t us);
};

// Called right after each flip: sleeps until the next frame is due. Without a cap it neither
// reads the clock nor sleeps.
void waitForNextFrame(FrameCap& cap, const PacingClock& clock);

// The frame rate that STERNREGEN_MAX_FPS asks for (value null when it is unset). A value that is
// not a whole number from 0 to highestMaxFps is ignored, with a warning of one line (without its
// line end) for the player; otherwise warning is empty.
int maxFpsSetting(const char* value, std::string& warning);
