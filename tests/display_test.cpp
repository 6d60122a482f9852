/*
 * Checks the drawing layer against real pixels: opening the screen, loading sprites, clipping, the
 * transparent colour, rendered text and the errors that end the process. The fixture opens the
 * display and prepares the fonts before each test, and a test then writes the bitmaps it needs,
 * loads them, draws them and reads the screen back. drawImage reports the area it covered through
 * the rectangle it is given, and several tests build on that. Sprites, texts and fonts are
 * released by the test that made them.
 */
#include "draw/display.h"
#include "draw/images.h"
#include "draw/sprite.h"
#include "draw/text.h"
#include "support/asset_folder.h"
#include "support/screen_pixels.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace {

class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen = openDisplay();
        initText();
    }
    // As a member it is constructed before SetUp runs, so the folder is in place when the fonts
    // are prepared.
    AssetFolder assets;
    SDL_Surface* screen = nullptr;
};

TEST_F(DisplayTest, OpensTheFullScreenModeClearedToBlack) {
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->w, 1024);
    EXPECT_EQ(screen->h, 768);
    EXPECT_EQ(screen->format->BitsPerPixel, 16);
    EXPECT_EQ(pixelAt(screen, 512, 384), SDL_MapRGB(screen->format, 0, 0, 0));
}

// The position asked for, which may be negative, and the rectangle expected back after clipping to
// the 1024 x 768 screen.
struct ClipCase {
    Sint16 x;
    Sint16 y;
    Uint16 expectedX;
    Uint16 expectedY;
    Uint16 expectedW;
    Uint16 expectedH;
};

class DrawImageClipping : public DisplayTest, public ::testing::WithParamInterface<ClipCase> {};

// The sprite is 48 x 40. At y 760 only 768 - 760 = 8 rows fit; at x 1000 only 24 columns do. At
// (-8, -30) the origin moves to (0, 0) and 40 x 10 pixels remain. A sprite wholly below the screen
// keeps its position and gets a size of zero.
TEST_P(DrawImageClipping, WritesTheCoveredAreaBackAndRestoresItOnTheNextVisibleDraw) {
    assets.writeSprite("Asteroid.bmp", 48, 40);
    Sprite sprite = loadSprite("data/Asteroid.bmp", "Can't load image 2: \n");
    const ClipCase c = GetParam();
    SDL_Rect position{c.x, c.y, 0, 0};
    drawImage(screen, sprite.surface, position);
    EXPECT_EQ(position.x, c.expectedX);
    EXPECT_EQ(position.y, c.expectedY);
    EXPECT_EQ(position.w, c.expectedW);
    EXPECT_EQ(position.h, c.expectedH);

    // Only the position is set again: the size left by the clipped draw must not limit this one.
    position.x = 100;
    position.y = 100;
    drawImage(screen, sprite.surface, position);
    EXPECT_EQ(position.w, 48);
    EXPECT_EQ(position.h, 40);
    releaseSprite(sprite);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, DrawImageClipping,
    ::testing::Values(ClipCase{10, 20, 10, 20, 48, 40}, ClipCase{10, 760, 10, 760, 48, 8},
                      ClipCase{10, 768, 10, 768, 0, 0}, ClipCase{10, 900, 10, 900, 0, 0},
                      ClipCase{1000, 10, 1000, 10, 24, 40}, ClipCase{-8, -30, 0, 0, 40, 10}),
    [](const ::testing::TestParamInfo<ClipCase>& info) {
        // Test names may not contain a minus sign, so it is spelled out: (-8, -30) becomes
        // "At_minus8_minus30".
        const auto n = [](int v) {
            return v < 0 ? "minus" + std::to_string(-v) : std::to_string(v);
        };
        return "At_" + n(info.param.x) + "_" + n(info.param.y);
    });

// The 16-bit screen cannot tell 254 from 255, so the key has to be compared with the bitmap's own
// colours, before they are converted for the screen.
TEST_F(DisplayTest, ColourKeyHidesExactly254AndDrawsWhite) {
    assets.writeSprite("Keyed.bmp", 8, 8, 254, 254, 254);
    assets.writeSprite("White.bmp", 8, 8, 255, 255, 255);
    Sprite keyed = loadSprite("data/Keyed.bmp", "");
    Sprite white = loadSprite("data/White.bmp", "");
    SDL_Rect at{100, 100, 0, 0};
    drawImage(screen, keyed.surface, at);
    EXPECT_EQ(pixelAt(screen, 104, 104), SDL_MapRGB(screen->format, 0, 0, 0));
    at = {200, 100, 0, 0};
    drawImage(screen, white.surface, at);
    EXPECT_EQ(pixelAt(screen, 204, 104), SDL_MapRGB(screen->format, 255, 255, 255));
    releaseSprite(keyed);
    releaseSprite(white);
}

TEST_F(DisplayTest, LoadedSpriteKnowsItsSize) {
    assets.writeSprite("Ship.bmp", 65, 51);
    Sprite ship = loadSprite("data/Ship.bmp", "Can't load image: \n");
    EXPECT_EQ(ship.width, 65);
    EXPECT_EQ(ship.height, 51);
    releaseSprite(ship);
}

TEST_F(DisplayTest, RenderNumberFormatsSignedValuesAndReleasesTheImageItReplaces) {
    TTF_Font* font = openGameFont(smallFontSize);
    NumberBuffer buffer;
    const int before = liveImageCount();
    TextImage shown;
    // The values include both ends of the 32-bit range; the lowest, with its sign, needs 11
    // characters and the closing null. It is written as a subtraction because 2147483648 does not
    // fit an int.
    for (std::int32_t value : {0, 7, -5, 2147483647, -2147483647 - 1}) {
        // The previous image goes in and is released there, which is why the count stays one above
        // its start in every round.
        shown = renderNumber(font, value, buffer, shown);
        EXPECT_STREQ(buffer, std::to_string(value).c_str());
        EXPECT_NE(shown.surface, nullptr);
        EXPECT_EQ(liveImageCount(), before + 1);
    }
    releaseText(shown);
    EXPECT_EQ(liveImageCount(), before);
    closeGameFont(font);
}

TEST_F(DisplayTest, TextIsRedOnATransparentBackground) {
    TTF_Font* font = openGameFont(largeFontSize);
    TextImage text = renderText(font, "GAME OVER");
    ASSERT_NE(text.surface, nullptr);
    // A blue ground makes transparent pixels visible: wherever the text's background is not drawn,
    // blue remains.
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 255));
    SDL_Rect at{0, 0, 0, 0};
    drawImage(screen, text.surface, at);
    int red = 0;
    int blue = 0;
    // The bounds are the size that drawImage wrote into the rectangle, so exactly the text's area
    // is counted.
    for (int y = 0; y < at.h; ++y) {
        for (int x = 0; x < at.w; ++x) {
            const Uint16 p = pixelAt(screen, x, y);
            red += p == SDL_MapRGB(screen->format, 255, 0, 0);
            blue += p == SDL_MapRGB(screen->format, 0, 0, 255);
        }
    }
    EXPECT_GT(red, 50);
    EXPECT_GT(blue, red);
    // Every pixel is pure red or pure blue, so smoothed edges with mixed colours would fail here.
    EXPECT_EQ(red + blue, at.w * at.h);
    releaseText(text);
    closeGameFont(font);
}

TEST_F(DisplayTest, AFailedTextImageDrawsAndReleasesAsNothing) {
    // A default TextImage has no surface, and both drawing and releasing it must do nothing.
    TextImage none;
    SDL_Rect at{5, 5, 0, 0};
    drawImage(screen, none.surface, at);
    releaseText(none);
    EXPECT_EQ(pixelAt(screen, 5, 5), SDL_MapRGB(screen->format, 0, 0, 0));
}

using FatalErrorTest = DisplayTest;

// The message goes to standard output; the child sends it to standard error, where the death
// test can read it.
#define EXPECT_FATAL(statement, message)                                                           \
    EXPECT_EXIT(                                                                                   \
        {                                                                                          \
            std::cout.rdbuf(std::cerr.rdbuf());                                                    \
            statement;                                                                             \
        },                                                                                         \
        ::testing::ExitedWithCode(1), message)

TEST_F(FatalErrorTest, AMissingSpriteEndsTheProcessWithItsMessageThenSdlsText) {
    assets.remove("Ship.bmp");
    // The pattern asks for at least one more character after the message's line break, which is
    // where SDL's own text follows.
    EXPECT_FATAL(loadSprite("data/Ship.bmp", "Can't load image: \n"), "^Can't load image: \n.+");
}

TEST_F(FatalErrorTest, AMissingOrBrokenFontEndsTheProcess) {
    // An unreadable font and then a missing one must end alike. Each exit happens in a child
    // process, so the test itself goes on to the second case.
    assets.writeFile("Oskalun.ttf", "not a font");
    EXPECT_FATAL(openGameFont(smallFontSize), "^Can't load font: \n");
    assets.remove("Oskalun.ttf");
    EXPECT_FATAL(openGameFont(smallFontSize), "^Can't load font: \n");
}

} // namespace
