#include "shell/main_menu.h"

#include "draw/display.h"
#include "support/asset_folder.h"
#include "support/screen_pixels.h"
#include "support/scripted_platform.h"
#include "support/whole_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t start = 1000;

// A frame of the menu: its three entries in red, and nothing where a game shows its score.
bool looksLikeMenu(SDL_Surface* screen) {
    return redPixels(screen, 400, 300, 300, 30) > 0 && redPixels(screen, 400, 350, 300, 30) > 0 &&
           redPixels(screen, 400, 400, 300, 30) > 0 && redPixels(screen, 800, 40, 224, 40) == 0;
}

class MainMenuTest : public ::testing::Test {
  protected:
    // Runs the program's main function under the script, with standard output captured.
    int runMenu(Script script) {
        script.startMs = start;
        script.clockReadCostMs = 1; // the credits pause reads the clock until 300 ms have passed
        script.onFlip = [this](SDL_Surface* screen) {
            menuFrames.push_back(looksLikeMenu(screen));
        };
        ScriptedPlatform platform(std::move(script));
        const int status = runWholeProgram(output);
        flips = platform.flips();
        screenSaverHeld = platform.screenSaverHeldAtFlips();
        pauses = platform.pauses();
        return status;
    }

    AssetFolder assets;
    std::ostringstream output;
    std::vector<bool> menuFrames;
    std::vector<bool> screenSaverHeld;
    std::vector<std::uint32_t> pauses;
    int flips = 0;
};

TEST_F(MainMenuTest, CreditsComeBeforeTheDisplayWhichOpensNoSoonerThan300MsLater) {
    // The binding settles the display once, after the wait and before it opens, even when a
    // game opens it again.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::string creditsAtFirstReading;
    bool videoAtFirstReading = true;
    std::int32_t firstReading = -1;
    std::int32_t lastReadingWithoutVideo = -1;
    std::int32_t reading = start;
    Script script;
    std::vector<std::pair<std::int32_t, bool>> preparations; // the reading then, and video
    script.keys = {{SDLK_1, 0, start + 1000}, {SDLK_3, 0, 1 << 30}};
    script.onPrepareDisplay = [&] {
        preparations.emplace_back(reading, SDL_WasInit(SDL_INIT_VIDEO) != 0);
    };
    script.onClockRead = [&] {
        if (firstReading < 0) {
            firstReading = reading;
            creditsAtFirstReading = output.str();
            videoAtFirstReading = SDL_WasInit(SDL_INIT_VIDEO) != 0;
        }
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            lastReadingWithoutVideo = reading;
        }
        ++reading;
    };
    EXPECT_EQ(runMenu(script), 0);
    EXPECT_EQ(creditsAtFirstReading, "Programming and Graphics \n   Quellmar\n");
    EXPECT_FALSE(videoAtFirstReading);
    EXPECT_EQ(lastReadingWithoutVideo - firstReading, 300);
    EXPECT_EQ(output.str(), "Programming and Graphics \n   Quellmar\n");
    const std::vector<std::pair<std::int32_t, bool>> once{{firstReading + 301, false}};
    EXPECT_EQ(preparations, once);
}

struct EndCase {
    const char* name;
    std::vector<KeyHold> keys;
    std::vector<std::int32_t> quitRequests;
};

class MenuEnd : public MainMenuTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MenuEnd, EndsAfterOneMoreDrawnFrameWithStatusZero) {
    Script script;
    script.keys = GetParam().keys;
    script.quitRequests = GetParam().quitRequests;
    EXPECT_EQ(runMenu(script), 0);
    EXPECT_EQ(flips, 1);
    EXPECT_EQ(menuFrames, std::vector<bool>{true});
    EXPECT_TRUE(pauses.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Causes, MenuEnd,
    ::testing::Values(EndCase{"Key3", {{SDLK_3, 0, 1 << 30}}, {}},
                      EndCase{"QuitRequest", {}, {start}},
                      EndCase{"Key3AndQuitRequest", {{SDLK_3, 0, 1 << 30}}, {start}}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, KeypadDigitsDoNothing) {
    Script script;
    script.keys = {{SDLK_KP1, 0, start + 500},
                   {SDLK_KP2, 0, start + 500},
                   {SDLK_KP3, 0, start + 500},
                   {SDLK_3, start + 500, 1 << 30}};
    EXPECT_EQ(runMenu(script), 0);
    EXPECT_GT(flips, 5);
    EXPECT_TRUE(pauses.empty()) << "a game ran";
    EXPECT_EQ(menuFrames, std::vector<bool>(flips, true));
}

TEST_F(MainMenuTest, KeysOneAndThreeTogetherPlayAGameThenEndTheMenuAfterOneFrame) {
    assets.useQuietAsteroids();
    Script script;
    script.keys = {{SDLK_1, 0, 1 << 30}, {SDLK_3, 0, 1 << 30}};
    script.quitRequests = {start + 2000};
    EXPECT_EQ(runMenu(script), 0);
    EXPECT_EQ(pauses.size() - std::count(pauses.begin(), pauses.end(), 1u), 1u) << "one game";
    ASSERT_GE(menuFrames.size(), 2u);
    EXPECT_FALSE(menuFrames[menuFrames.size() - 2]) << "the game's end picture";
    EXPECT_TRUE(menuFrames.back());
}

// Left at its menu the game lets the monitor sleep; a game, which a pad alone may play
// without any input the desktop sees, holds the screen saver off.
TEST_F(MainMenuTest, TheScreenSaverIsHeldOffInEveryGameFrameAndInNoMenuFrame) {
    assets.useQuietAsteroids();
    for (SDLKey game : {SDLK_1, SDLK_2}) {
        menuFrames.clear();
        Script script;
        // The first request ends the game, the second, in the menu after it, the program.
        script.keys = {{game, start + 500, start + 600}};
        script.quitRequests = {start + 3000, start + 7000};
        EXPECT_EQ(runMenu(script), 0);
        ASSERT_EQ(screenSaverHeld.size(), menuFrames.size());
        const auto menu = std::count(menuFrames.begin(), menuFrames.end(), true);
        const auto held = std::count(screenSaverHeld.begin(), screenSaverHeld.end(), true);
        EXPECT_GT(menu, 0) << game;
        EXPECT_GT(held, 0) << game;
        for (std::size_t frame = 0; frame < menuFrames.size(); ++frame) {
            EXPECT_NE(menuFrames[frame], screenSaverHeld[frame]) << game << " frame " << frame;
        }
    }
}

TEST_F(MainMenuTest, KeyOneHeldThroughAGamesEndStartsAnotherAfterOneMenuFrame) {
    assets.useQuietAsteroids();
    Script script;
    // The first game ends on a quit request; 1 is still held when it returns.
    script.keys = {{SDLK_1, 0, start + 6000}, {SDLK_3, start + 6000, 1 << 30}};
    script.quitRequests = {start + 1000, start + 4500};
    EXPECT_EQ(runMenu(script), 0);
    // Runs of frames: game 1, one menu frame, game 2, then the menu until key 3 ends it.
    std::vector<std::pair<bool, int>> runs;
    for (bool menu : menuFrames) {
        if (runs.empty() || runs.back().first != menu) {
            runs.emplace_back(menu, 0);
        }
        ++runs.back().second;
    }
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_FALSE(runs[0].first);
    EXPECT_EQ(runs[1], std::make_pair(true, 1));
    EXPECT_FALSE(runs[2].first);
    EXPECT_EQ(runs[3], std::make_pair(true, 2));
}

TEST_F(MainMenuTest, AnImpossibleVideoDriverEndsWithItsMessage) {
    EXPECT_EXIT(
        {
            std::cout.rdbuf(std::cerr.rdbuf());
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            setenv("SDL_VIDEODRIVER", "nonexistent", 1);
            openDisplay();
        },
        ::testing::ExitedWithCode(1), "^Can't init SDL: \n.+");
}

// The program as a death test runs it: credits, messages and a note of every shown frame all go
// to standard error, where the test reads them.
void runProgramShowingFrames() {
    Script script;
    script.clockReadCostMs = 1;
    script.onFlip = [](SDL_Surface*) { std::cerr << "\na frame was shown"; };
    script.quitRequests = {2000}; // should the program get as far as its menu
    ScriptedPlatform platform(script);
    runWholeProgram(std::cerr);
}

// The shipped font cut down and with its outlines overwritten (tests/fixtures): it opens, but
// every text rendered with it is null. Nothing is written or drawn before the message.
TEST_F(MainMenuTest, AFontThatOpensButRendersNothingCannotBeLoaded) {
    std::ifstream fixture(STERNREGEN_FIXTURE_DIR "/unrenderable.ttf", std::ios::binary);
    ASSERT_TRUE(fixture);
    std::ostringstream font;
    font << fixture.rdbuf();
    assets.writeFile("Oskalun.ttf", font.str());
    EXPECT_EXIT(runProgramShowingFrames(), ::testing::ExitedWithCode(1),
                "^Can't load font: \ndata/Oskalun.ttf renders no text: [^\n]+\n$");
}

// The shipped font's bytes, read as its tables are laid out: big-endian numbers, and a table
// directory of 16-byte entries after a 12-byte header.
struct ShippedFont {
    std::string bytes;

    ShippedFont() {
        std::ifstream file(STERNREGEN_DATA_DIR "/Oskalun.ttf", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::uint32_t big(std::size_t at, int count) const {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    }
    // The directory entry of the table named tag, or 0 without one.
    std::size_t entry(const char* tag) const {
        for (std::uint32_t at = 12; at < 12 + 16 * big(4, 2); at += 16) {
            if (bytes.compare(at, 4, tag) == 0) {
                return at;
            }
        }
        ADD_FAILURE() << "no " << tag << " table";
        return 0;
    }
    std::size_t table(const char* tag) const { return big(entry(tag) + 8, 4); }
};

// The shipped font with one of its tables overwritten in place: every glyph then comes out
// empty, so a text renders as an image of its size with not one pixel lit.
std::string fontWithTable(const char* tag, char fill) {
    ShippedFont font;
    const std::size_t entry = font.entry(tag);
    font.bytes.replace(font.big(entry + 8, 4), font.big(entry + 12, 4), font.big(entry + 12, 4),
                       fill);
    return font.bytes;
}

struct EmptyGlyphFont {
    const char* name;
    const char* table;
    char fill;
};

class EmptyGlyphs : public MainMenuTest, public ::testing::WithParamInterface<EmptyGlyphFont> {};

// The menu would be black with the program running on; it is a font that cannot be loaded.
TEST_P(EmptyGlyphs, AFontWithoutOneLitPixelCannotBeLoaded) {
    assets.writeFile("Oskalun.ttf", fontWithTable(GetParam().table, GetParam().fill));
    EXPECT_EXIT(runProgramShowingFrames(), ::testing::ExitedWithCode(1),
                "^Can't load font: \ndata/Oskalun.ttf renders (\"1-Einspieler-Modus\" without one "
                "visible pixel|no text: [^\n]+)\n$");
}

// The shipped font with the outline of one character's glyph made unreadable: a text with that
// character renders as nothing at all, while every other text still renders.
std::string fontWithBrokenGlyph(char character) {
    ShippedFont shipped;
    std::string& font = shipped.bytes;
    const auto big = [&shipped](std::size_t at, int count) { return shipped.big(at, count); };
    const auto table = [&shipped](const char* tag) { return shipped.table(tag); };
    // The Unicode map of format 4: segments of character codes and how each maps to a glyph.
    const std::size_t cmap = table("cmap");
    std::size_t map = 0;
    for (std::uint32_t i = 0; i < big(cmap + 2, 2); ++i) {
        const std::size_t record = cmap + 4 + 8 * i;
        if (big(record, 2) == 3 && big(record + 2, 2) == 1) {
            map = cmap + big(record + 4, 4);
        }
    }
    EXPECT_EQ(big(map, 2), 4u);
    const std::uint32_t segments = big(map + 6, 2) / 2;
    const std::size_t ends = map + 14;
    const std::size_t starts = ends + 2 * segments + 2;
    const std::size_t deltas = starts + 2 * segments;
    const std::size_t offsets = deltas + 2 * segments;
    std::uint32_t glyph = 0;
    for (std::uint32_t i = 0; i < segments; ++i) {
        const std::uint32_t code = static_cast<unsigned char>(character);
        if (big(starts + 2 * i, 2) <= code && code <= big(ends + 2 * i, 2)) {
            const std::uint32_t offset = big(offsets + 2 * i, 2);
            glyph = offset == 0
                        ? (code + big(deltas + 2 * i, 2)) & 0xFFFF
                        : big(offsets + 2 * i + offset + 2 * (code - big(starts + 2 * i, 2)), 2);
            break;
        }
    }
    EXPECT_NE(glyph, 0u) << character;
    const bool longLocations = big(table("head") + 50, 2) == 1;
    const std::size_t loca = table("loca");
    const std::size_t at =
        table("glyf") + (longLocations ? big(loca + 4 * glyph, 4) : 2 * big(loca + 2 * glyph, 2));
    // One contour of 65,535 points in a glyph of a few bytes: FreeType refuses the outline.
    font[at] = 0;
    font[at + 1] = 1;
    font[at + 10] = '\xff';
    font[at + 11] = '\xff';
    return font;
}

// A glyph the font cannot draw in any text of the games is found before the first game, with
// the text named: no game goes on without its words.
TEST_F(MainMenuTest, AFontThatCannotDrawACharacterOfTheGamesCannotBeLoaded) {
    for (const char character : {'G', 'P', 'S', '0'}) {
        assets.writeFile("Oskalun.ttf", fontWithBrokenGlyph(character));
        EXPECT_EXIT(runProgramShowingFrames(), ::testing::ExitedWithCode(1),
                    "^Can't load font: \ndata/Oskalun.ttf renders no text")
            << character;
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, EmptyGlyphs,
                         ::testing::Values(EmptyGlyphFont{"GlyphsZeroed", "glyf", '\0'},
                                           EmptyGlyphFont{"LocationsPastTheEnd", "loca", '\xff'}),
                         [](const ::testing::TestParamInfo<EmptyGlyphFont>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
