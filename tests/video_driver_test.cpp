#include "draw/display.h"
#include "draw/video_driver.h"
#include "policy/video_driver_accepted.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

struct DriverCase {
    const char* driver; // what SDL chose
    const char* asked;  // SDL_VIDEODRIVER; null: unset
    bool accepted;
};

class VideoDriverChoice : public ::testing::TestWithParam<DriverCase> {};

TEST_P(VideoDriverChoice, DriversThatShowNothingServeOnlyWhenAskedFor) {
    const DriverCase c = GetParam();
    EXPECT_EQ(videoDriverAccepted(c.driver, c.asked), c.accepted)
        << c.driver << " with SDL_VIDEODRIVER=" << (c.asked ? c.asked : "(unset)");
}

INSTANTIATE_TEST_SUITE_P(
    , VideoDriverChoice,
    ::testing::Values(
        DriverCase{"x11", nullptr, true}, DriverCase{"wayland", nullptr, true},
        DriverCase{"kmsdrm", nullptr, true},
        // The browser's emulation names no driver before its display is open.
        DriverCase{"", nullptr, true}, DriverCase{"offscreen", nullptr, false},
        DriverCase{"dummy", nullptr, false}, DriverCase{"offscreen", "", false},
        DriverCase{"dummy", "dummy", true}, DriverCase{"offscreen", "offscreen", true},
        DriverCase{"dummy", "DUMMY", true}, DriverCase{"offscreen", "x11,offscreen", true},
        DriverCase{"offscreen", "x11,dummy", false}, DriverCase{"offscreen", "x11,", false},
        DriverCase{"dummy", "dumm", false}, DriverCase{"dummy", "dummy2", false}),
    [](const ::testing::TestParamInfo<DriverCase>& info) {
        const auto part = [](const char* text) {
            std::string name = text == nullptr ? "unset" : *text == '\0' ? "empty" : text;
            for (char& ch : name) {
                ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
            }
            return name;
        };
        return part(*info.param.driver ? info.param.driver : "none") + "_asked_" +
               part(info.param.asked);
    });

// The message goes to standard output; the child sends it to standard error, where the death
// test can read it.
void openDisplayAfresh(const char* askedDriver) {
    std::cout.rdbuf(std::cerr.rdbuf());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XDG_RUNTIME_DIR");
    if (askedDriver == nullptr) {
        unsetenv("SDL_VIDEODRIVER");
    } else {
        setenv("SDL_VIDEODRIVER", askedDriver, 1);
    }
    SDL_Surface* screen = openDisplay();
    // Without the exit handlers: the graphics libraries behind the offscreen driver keep
    // allocations that the sanitizer build's leak checker would report as the child's.
    std::_Exit(screen->w == screenWidth ? 0 : 2);
}

// SDL falls back to its offscreen driver, which the game refuses with its own words, or (SDL 2
// over SDL 3) has no driver to try and says so itself.
TEST(NoDisplay, WithoutADisplayOpeningItFailsSayingSo) {
    // A machine with a graphics card may show the game on its console without any display.
    if (access("/dev/dri", F_OK) == 0) {
        GTEST_SKIP() << "this machine has a graphics device SDL may open directly";
    }
    EXPECT_EXIT(openDisplayAfresh(nullptr), ::testing::ExitedWithCode(1),
                "Can't init SDL: \n(No display found: .*\"offscreen\"|No available video device)");
}

TEST(NoDisplay, TheDriversThatShowNothingOpenWhenAskedFor) {
    for (const char* driver : {"offscreen", "dummy"}) {
        EXPECT_EXIT(openDisplayAfresh(driver), ::testing::ExitedWithCode(0), "") << driver;
    }
}

} // namespace
