#include "policy/window_scale.h"

#include <algorithm>

namespace {

// What a window manager takes beside the picture: borders left and right, a title bar and a
// panel or two above and below.
constexpr int frameAllowanceX = 32;
constexpr int frameAllowanceY = 96;

// The most screen pixels that smooth scaling fills in time.
constexpr long smoothScalingMostPixels = 1920L * 1200L;

} // namespace

double windowScale(int desktopWidth, int desktopHeight, int pictureWidth, int pictureHeight) {
    if (desktopWidth <= 0 || desktopHeight <= 0) {
        return 1.0; // nothing known about the desktop
    }
    const double across = static_cast<double>(desktopWidth - frameAllowanceX) / pictureWidth;
    const double down = static_cast<double>(desktopHeight - frameAllowanceY) / pictureHeight;
    return std::clamp(std::min(across, down), 0.1, 1.0);
}

bool needsNearestScaling(int desktopWidth, int desktopHeight) {
    return static_cast<long>(desktopWidth) * desktopHeight > smoothScalingMostPixels;
}
