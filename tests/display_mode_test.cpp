/*
 * Checks the choice between full screen and window, the key press that switches it, and the rules
 * that size a window and pick a scaling method. The mode belongs to the whole process:
 * chooseDisplayMode sets it, openDisplay applies it and currentDisplayMode reports it, so tests
 * that change it use a fixture that sets it back. The scaling rules are checked as plain
 * calculations on desktop sizes, without opening a display.
 */
#include "draw/display_mode.h"

#include "draw/display.h"
#include "policy/toggle_keys.h"
#include "policy/window_scale.h"
#include "sdl/sdl_platform.h"

#include <gtest/gtest.h>

namespace {

// Puts the process back in the default mode, whatever a test chose.
class DisplayModeTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // The choice has to come before the opening, which applies it; the other way round the
        // window would stay open for the next test.
        chooseDisplayMode(DisplayMode::fullScreen);
        openDisplay();
    }
};

TEST_F(DisplayModeTest, FullScreenKeepsTheFlagsItAlwaysHadAndAWindowDropsOnlyFullScreen) {
    // The two values differ by 0x80000000, the bit of SDL_FULLSCREEN.
    EXPECT_EQ(videoModeFlags(DisplayMode::fullScreen), 0xC0000001u);
    EXPECT_EQ(videoModeFlags(DisplayMode::window), 0x40000001u);
}

struct DesktopCase {
    int width;
    int height;
    double scale;
};

class WindowScale : public ::testing::TestWithParam<DesktopCase> {};

// The expected scales fit a margin of 32 pixels in width and 96 in height, the smaller ratio
// winning and 1 as the upper limit. For 1366 x 768 the height leaves 672 of 768, or 0.875; for 800
// x 1200 the width leaves 768 of 1024, or 0.75.
TEST_P(WindowScale, ShrinksTheWindowOnlyWhereItWouldNotFitBesideTheFrame) {
    const DesktopCase c = GetParam();
    EXPECT_NEAR(windowScale(c.width, c.height, screenWidth, screenHeight), c.scale, 1e-9)
        << c.width << "x" << c.height;
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowScale,
                         ::testing::Values(DesktopCase{1920, 1080, 1.0},
                                           DesktopCase{1056, 864, 1.0}, // just room for the frame
                                           DesktopCase{1366, 768, 672.0 / 768},
                                           DesktopCase{1024, 768, 672.0 / 768},
                                           DesktopCase{800, 1200, 768.0 / 1024}, // narrow
                                           DesktopCase{0, 0, 1.0},               // unknown
                                           DesktopCase{100, 100, 0.1}));         // at least 0.1

TEST_F(DisplayModeTest, AWindowKeepsThePictureSizeAndLaterOpeningsKeepTheChoice) {
    chooseDisplayMode(DisplayMode::window);
    SDL_Surface* screen = openDisplay();
    EXPECT_EQ(screen->w, 1024);
    EXPECT_EQ(screen->h, 768);
    EXPECT_EQ(screen->flags & SDL_FULLSCREEN, 0u);
    // Opened again without a new choice, the display must still be a window.
    EXPECT_EQ(openDisplay()->flags & SDL_FULLSCREEN, 0u);
}

// Builds a key press from a zeroed event, so that fields not set here do not vary between runs.
SDL_Event keyDown(SDLKey key, SDLMod mod) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
}

TEST(DisplayModeToggle, IsAltWithEnterPressedAndNothingElse) {
    EXPECT_TRUE(isDisplayModeToggle(keyDown(SDLK_RETURN, KMOD_LALT)));
    // Num Lock is held as well, so the modifiers must be tested bit by bit and not compared as a
    // whole.
    EXPECT_TRUE(
        isDisplayModeToggle(keyDown(SDLK_RETURN, static_cast<SDLMod>(KMOD_RALT | KMOD_NUM))));
    EXPECT_TRUE(isDisplayModeToggle(keyDown(SDLK_KP_ENTER, KMOD_LALT)));
    EXPECT_FALSE(isDisplayModeToggle(keyDown(SDLK_RETURN, KMOD_NONE)));
    EXPECT_FALSE(isDisplayModeToggle(keyDown(SDLK_RETURN, KMOD_LCTRL)));
    EXPECT_FALSE(isDisplayModeToggle(keyDown(SDLK_3, KMOD_LALT)));
    SDL_Event released = keyDown(SDLK_RETURN, KMOD_LALT);
    released.type = SDL_KEYUP;
    released.key.type = SDL_KEYUP;
    EXPECT_FALSE(isDisplayModeToggle(released));
}

// Alt+Enter from the event queue switches the open display in place: the screens keep drawing
// on the surface they hold, and the next opening takes the new mode.
TEST_F(DisplayModeTest, AltEnterInTheQueueSwitchesInPlaceAndTheNextOpeningFollows) {
    SDL_Surface* screen = openDisplay();
    ASSERT_NE(screen->flags & SDL_FULLSCREEN, 0u);
    // Two presses lead to the window and back to full screen, each round starting from the mode
    // the last one left.
    for (DisplayMode expected : {DisplayMode::window, DisplayMode::fullScreen}) {
        SDL_Event event = keyDown(SDLK_RETURN, KMOD_LALT);
        ASSERT_EQ(SDL_PushEvent(&event), 0);
        sdlPlatform().drainEvents();
        EXPECT_EQ(currentDisplayMode(), expected);
        // The surface must be the same object, because callers keep the pointer they got from the
        // first opening.
        EXPECT_EQ(SDL_GetVideoSurface(), screen);
        EXPECT_EQ((screen->flags & SDL_FULLSCREEN) != 0, expected == DisplayMode::fullScreen);
        EXPECT_EQ((openDisplay()->flags & SDL_FULLSCREEN) != 0,
                  expected == DisplayMode::fullScreen);
    }
}

} // namespace

// Smooth scaling holds 60 frames a second on the software path up to 1920 x 1200; larger
// screens take the nearest pixel, and the screens of today up to that size keep their look.
TEST(ScaleMethod, TakesTheNearestPixelOnlyOnScreensLargerThan1920By1200) {
    const struct {
        int width, height;
        bool nearest;
    } cases[] = {
        {1024, 768, false},  {1366, 768, false}, {1920, 1080, false},
        {1920, 1200, false}, {2560, 1080, true}, {2560, 1440, true},
        {3840, 2160, true},  {7680, 4320, true}, {0, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(needsNearestScaling(c.width, c.height), c.nearest) << c.width << "x" << c.height;
    }
}
