#include "policy/gamepad.h"

#include "support/asset_folder.h"
#include "support/screen_pixels.h"
#include "support/scripted_platform.h"
#include "support/whole_program.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

enum class Screen { menu, single, match, other };

Screen screenOf(SDL_Surface* screen) {
    if (redPixels(screen, 400, 300, 300, 30) > 0 && redPixels(screen, 400, 400, 300, 30) > 0) {
        return Screen::menu;
    }
    if (redPixels(screen, 500, 50, 45, 25) > 0) { // "Zeit:"
        return Screen::match;
    }
    if (redPixels(screen, 900, 50, 65, 25) > 0) { // "Punkte:"
        return Screen::single;
    }
    return Screen::other;
}

// The left edge of the ship of that colour in the ships' row, or -1.
int shipColumn(SDL_Surface* screen, Uint8 r, Uint8 g, Uint8 b) {
    const Uint16 colour = static_cast<Uint16>(SDL_MapRGB(screen->format, r, g, b));
    for (int x = 0; x < screen->w; ++x) {
        if (pixelAt(screen, x, 730) == colour) {
            return x;
        }
    }
    return -1;
}

// One frame as a player with two pads sees it, with what the pads did before it was drawn.
struct Frame {
    int step;
    Screen screen;
    int ship1;
    int ship2;
};

PadState stickAt(int x) {
    PadState pad;
    pad.stickX = static_cast<std::int16_t>(x);
    return pad;
}

// Two players with a pad each and no keyboard play a single-player game, a match and quit.
// Each step holds its pads until the screen it waits for shows.
TEST(PadPlayTest, TwoPadsAloneChooseSteerAndLeaveBothModes) {
    AssetFolder assets;
    assets.writeSprite("Ship.bmp", 64, 64, 200, 0, 200);
    assets.writeSprite("Ship2.bmp", 64, 64, 0, 200, 200);
    assets.useQuietAsteroids();

    PadState none;
    PadState button1;
    button1.menu1 = true;
    PadState button2;
    button2.menu2 = true;
    PadState button3;
    button3.menu3 = true;
    PadState start;
    start.escape = true;
    PadState dpadRight;
    dpadRight.right = true;

    enum Step {
        chooseSingle,  // the second pad's button 1 in the menu
        steerSingle,   // the second pad's stick, past the dead zone
        leaveSingle,   // its Start
        chooseMatch,   // the first pad's button 2
        steerBoth,     // stick left on the first pad, d-pad right on the second
        pullSecondOut, // the second pad goes while its d-pad is held
        leaveMatch,    // the first pad's Back
        quit,          // the second pad, back again: button 3
    };
    const std::vector<std::vector<PadState>> padsAt{
        {none, button1},
        {none, stickAt(20000)},
        {none, start},
        {button2, none},
        {stickAt(-32768), dpadRight},
        {stickAt(-32768)},
        {start, none},
        {none, button3},
    };
    int step = chooseSingle;
    int framesOfStep = 0;
    int stepAtDrain = step;
    std::vector<Frame> frames;

    Script script;
    script.clockReadCostMs = 1; // the credits pause waits for the clock
    script.pads = [&](std::int32_t) {
        stepAtDrain = step;
        return padsAt[step];
    };
    script.onFlip = [&](SDL_Surface* screen) {
        const Frame frame{stepAtDrain, screenOf(screen), shipColumn(screen, 200, 0, 200),
                          shipColumn(screen, 0, 200, 200)};
        frames.push_back(frame);
        ++framesOfStep;
        const bool next = (step == chooseSingle && frame.screen == Screen::single) ||
                          (step == steerSingle && framesOfStep == 10) ||
                          (step == leaveSingle && frame.screen == Screen::menu) ||
                          (step == chooseMatch && frame.screen == Screen::match) ||
                          (step == steerBoth && framesOfStep == 5) ||
                          (step == pullSecondOut && framesOfStep == 3) ||
                          (step == leaveMatch && frame.screen == Screen::menu);
        if (next) {
            ++step;
            framesOfStep = 0;
        }
    };
    ScriptedPlatform platform(script);
    std::ostringstream output;
    const int status = runWholeProgram(output);

    EXPECT_EQ(status, 0);
    ASSERT_EQ(step, quit) << "the pads did not get through both modes";
    // How far each ship moved in each frame of a game, by the step that was held.
    int steered = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const Frame& before = frames[i - 1];
        const Frame& frame = frames[i];
        if (frame.screen != before.screen || frame.screen == Screen::menu) {
            continue;
        }
        const int moved1 = frame.ship1 - before.ship1;
        const int moved2 = frame.ship2 - before.ship2;
        switch (frame.step) {
        case steerSingle:
            EXPECT_EQ(moved1, 10) << "frame " << i << ": any pad steers the single ship";
            ++steered;
            break;
        case steerBoth:
            EXPECT_EQ(moved1, -10) << "frame " << i;
            EXPECT_EQ(moved2, 10) << "frame " << i;
            ++steered;
            break;
        case pullSecondOut:
            EXPECT_EQ(moved1, -10) << "frame " << i;
            EXPECT_EQ(moved2, 0) << "frame " << i << ": the pulled-out pad still steers";
            ++steered;
            break;
        default:
            EXPECT_EQ(moved1, 0) << "frame " << i << " of step " << frame.step;
            if (frame.screen == Screen::match) {
                EXPECT_EQ(moved2, 0) << "frame " << i << " of step " << frame.step;
            }
        }
    }
    EXPECT_EQ(steered, 10 + 5 + 3);
}

} // namespace
