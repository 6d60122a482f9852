#include "app/frame_cap.h"

#include "app/printable.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>

namespace {

// A frame this close to its deadline is taken as on time, and the schedule follows it. Where the
// flip waits for a refresh at about the cap's rate, the deadlines would otherwise drift against
// the refreshes until a sleep made a frame miss one.
constexpr std::int64_t onTimeSlackUs = 1000;

// A rejected value is shown this long at most, so that any value gives one short line.
constexpr std::size_t shownValueChars = 40;

} // namespace

FrameCap makeFrameCap(int maxFps) {
    FrameCap cap;
    if (maxFps > 0) {
        cap.periodUs = (1000000 + maxFps / 2) / maxFps;
    }
    return cap;
}

std::int64_t frameCapWaitUs(FrameCap& cap, std::int64_t nowUs) {
    if (cap.periodUs == 0) {
        return 0;
    }
    // Each frame is due one period after the one before was due, so sleeps that overshoot and
    // frames a little late even out. A frame later than a whole period, after a stall or a
    // pause, starts the schedule afresh instead of rushing the next ones to catch up.
    if (!cap.running || nowUs >= cap.dueUs + cap.periodUs) {
        cap.running = true;
        cap.dueUs = nowUs + cap.periodUs;
        return 0;
    }
    if (nowUs >= cap.dueUs) {
        cap.dueUs += cap.periodUs;
        return 0;
    }
    if (nowUs + onTimeSlackUs >= cap.dueUs) {
        cap.dueUs = nowUs + cap.periodUs;
        return 0;
    }
    const std::int64_t waitUs = cap.dueUs - nowUs;
    cap.dueUs += cap.periodUs;
    return waitUs;
}

void waitForNextFrame(FrameCap& cap, const PacingClock& clock) {
    if (cap.periodUs == 0) {
        return;
    }
    const std::int64_t waitUs = frameCapWaitUs(cap, clock.nowUs());
    if (waitUs > 0) {
        clock.sleepUs(waitUs);
    }
}

int maxFpsSetting(const char* value) {
    if (value == nullptr) {
        return defaultMaxFps;
    }
    char* end = nullptr;
    errno = 0;
    const long fps = std::strtol(value, &end, 10);
    const bool wholeNumber = *value >= '0' && *value <= '9' && *end == '\0' && errno == 0;
    if (!wholeNumber || fps > highestMaxFps) {
        std::cerr << "sternregen: STERNREGEN_MAX_FPS=\"" << printableExcerpt(value, shownValueChars)
                  << "\" is not a whole number from 0 to " << highestMaxFps << "; keeping "
                  << defaultMaxFps << " frames a second" << std::endl;
        return defaultMaxFps;
    }
    return static_cast<int>(fps);
}
