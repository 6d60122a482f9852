#include "policy/frame_cap.h"

#include "policy/printable.h"
#include "policy/whole_number.h"

#include <algorithm>
#include <string>

namespace {

// A flip that on its own comes at most this much more often than the cap is the display's
// refresh near the cap's rate (59.94 or 60.05 Hz at 60): holding any frame for it would drift
// against the refreshes until one was missed, so it paces the game alone. Any faster flip is
// held to the cap's exact rate.
constexpr double flipPacesWithin = 0.009;
// The flip's pace is the mean of its first few intervals, then follows the newer ones. Until
// it knows that many, a flip within a tenth of the period may yet be near the cap: it is not
// held, so that every interval tells.
constexpr int flipSamplesAveraged = 8;
constexpr double flipMayBeNear = 0.1;
// A frame due this little later goes on at once, on the schedule all the same: it costs the
// average nothing and shows the flip's own pace where a display is near the cap.
constexpr std::int64_t negligibleWaitPerPeriod = 64;

void learnFlipPace(FrameCap& cap, std::int64_t intervalUs) {
    // A stall or the pause at a game's end says nothing of the flip.
    if (intervalUs >= 2 * cap.periodUs) {
        return;
    }
    cap.flipSamples = std::min(cap.flipSamples + 1, flipSamplesAveraged);
    cap.flipIntervalUs += (intervalUs - cap.flipIntervalUs) / cap.flipSamples;
}

bool flipPacesAlone(const FrameCap& cap) {
    const double within = cap.flipSamples < flipSamplesAveraged ? flipMayBeNear : flipPacesWithin;
    return cap.flipIntervalUs * (1 + within) >= cap.periodUs;
}

std::int64_t scheduledWaitUs(FrameCap& cap, std::int64_t nowUs) {
    if (flipPacesAlone(cap)) {
        cap.running = false;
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
    const std::int64_t waitUs = cap.dueUs - nowUs;
    cap.dueUs += cap.periodUs;
    return waitUs * negligibleWaitPerPeriod <= cap.periodUs ? 0 : waitUs;
}

} // namespace

FrameCap makeFrameCap(int maxFps) {
    FrameCap cap;
    if (maxFps > 0) {
        cap.periodUs = (1000000 + maxFps / 2) / maxFps;
    }
    return cap;
}

int displayPacedFps(int refreshHz) {
    return refreshHz >= 1 && refreshHz <= highestMaxFps ? refreshHz : defaultMaxFps;
}

std::int64_t frameCapWaitUs(FrameCap& cap, std::int64_t nowUs) {
    if (cap.periodUs == 0) {
        return 0;
    }
    if (cap.lastWentOn) {
        learnFlipPace(cap, nowUs - cap.lastFlipUs);
    }
    cap.lastFlipUs = nowUs;
    const std::int64_t waitUs = scheduledWaitUs(cap, nowUs);
    cap.lastWentOn = waitUs == 0;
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

int maxFpsSetting(const char* value, std::string& warning) {
    warning.clear();
    if (value == nullptr) {
        return defaultMaxFps;
    }
    long fps = 0;
    if (!wholeNumber(value, 0, highestMaxFps, fps)) {
        warning = "sternregen: STERNREGEN_MAX_FPS=\"" + shownValue(value) +
                  "\" is not a whole number from 0 to " + std::to_string(highestMaxFps) +
                  "; keeping " + std::to_string(defaultMaxFps) + " frames a second";
        return defaultMaxFps;
    }
    return static_cast<int>(fps);
}
