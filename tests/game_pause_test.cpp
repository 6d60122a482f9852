#include "modes/game_pause.h"

#include "draw/display.h"
#include "draw/images.h"
#include "modes/single_player_game.h"
#include "modes/two_player_game.h"
#include "policy/focus_watch.h"
#include "support/asset_folder.h"
#include "support/screen_pixels.h"
#include "support/scripted_platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Played frames take 10 ms of virtual time (the 1 ms wait and a 9 ms flip); paused frames wait
// for nothing and take the flip's 9 ms. Frame n of a game never paused drains its events at
// frameStart(n) and reads frameMs 10 * n.
constexpr std::int32_t startMs = 1000;
constexpr std::int32_t flipMs = 9;
constexpr std::int32_t pauseLengthMs = 10000;
constexpr std::int32_t frameStart(int frame) {
    return startMs + frame * 10;
}

// P pressed in frame n, and again (held long enough for a drain to see it) 10 s later.
std::vector<KeyHold> pauseAt(int frame) {
    const std::int32_t pressMs = frameStart(frame);
    return {{SDLK_p, pressMs, pressMs + 5},
            {SDLK_p, pressMs + pauseLengthMs, pressMs + pauseLengthMs + 10}};
}

Script pauseScript(std::vector<KeyHold> keys) {
    Script script;
    script.startMs = startMs;
    script.flipCostMs = flipMs;
    script.keys = std::move(keys);
    return script;
}

void start(SinglePlayerGameState& game) {
    startSinglePlayerGame(game);
}
void play(SinglePlayerGameState& game) {
    playSinglePlayerFrame(game);
}
void end(SinglePlayerGameState& game) {
    endSinglePlayerGame(game);
}
void start(TwoPlayerGameState& game) {
    startTwoPlayerGame(game);
}
void play(TwoPlayerGameState& game) {
    playTwoPlayerFrame(game);
}
void end(TwoPlayerGameState& game) {
    endTwoPlayerGame(game);
}

// What the rules have made of the game after a frame: everything a timer, the grace period or
// the frame count moves.
std::vector<int> outcome(const SinglePlayerGameState& game) {
    return {game.score,
            game.asteroids.fallSpeed,
            game.bonus.x,
            game.bonus.y,
            game.asteroids.asteroids[0].y,
            game.scoreTimer.firings,
            game.speedUpTimer.firings,
            game.bonusTimer.firings,
            game.graceActive};
}

std::vector<int> outcome(const TwoPlayerGameState& game) {
    return {game.timeLeft,
            game.score1,
            game.score2,
            game.frameMs,
            game.asteroids.fallSpeed,
            game.bonus.x,
            game.bonus.y,
            game.asteroids.asteroids[0].y,
            game.countdownTimer.firings,
            game.speedUpTimer.firings,
            game.bonusTimer.firings,
            game.graceActive};
}

// A game's played frames and what each left; the paused ones are counted. The pictures: the
// last played frame before the pause, the first paused frame and one 9 s into the pause.
struct GameRun {
    std::vector<std::vector<int>> played;
    int pausedFrames = 0;
    Picture lastPlayedPicture;
    std::vector<Picture> pausedPictures;
    SDL_Rect wordBox{};
};

constexpr int latePausedFrame = 9000 / flipMs;

template <typename Game> GameRun runFor(Script script, std::size_t playedFrames, int pauseFrame) {
    ScriptedPlatform platform(std::move(script));
    Game game;
    start(game);
    GameRun run;
    while (run.played.size() < playedFrames && run.pausedFrames < 10 * 1000 && !game.finished) {
        play(game);
        if (game.pause.paused) {
            ++run.pausedFrames;
            if (run.pausedFrames == 1 || run.pausedFrames == latePausedFrame) {
                run.pausedPictures.push_back(copyOf(game.screen));
            }
        } else {
            run.played.push_back(outcome(game));
            if (static_cast<int>(run.played.size()) == pauseFrame) {
                run.lastPlayedPicture = copyOf(game.screen);
            }
        }
    }
    if (const SDL_Surface* word = game.pause.word.surface) {
        run.wordBox = SDL_Rect{static_cast<Sint16>((screenWidth - word->w) / 2),
                               static_cast<Sint16>((screenHeight - word->h) / 2),
                               static_cast<Uint16>(word->w), static_cast<Uint16>(word->h)};
    }
    end(game);
    return run;
}

// Where a picture differs from the one before the pause: only the word's red, inside its box.
void expectTheSamePictureWithTheWord(const Picture& paused, const Picture& before,
                                     const SDL_Rect& box, Uint16 red) {
    ASSERT_EQ(paused.pixels.size(), before.pixels.size());
    int wordPixels = 0;
    int strayPixels = 0;
    for (int y = 0; y < paused.height; ++y) {
        for (int x = 0; x < paused.width; ++x) {
            if (paused.at(x, y) == before.at(x, y)) {
                continue;
            }
            const bool inBox = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
            ++(inBox && paused.at(x, y) == red ? wordPixels : strayPixels);
        }
    }
    EXPECT_GT(wordPixels, 0);
    EXPECT_EQ(strayPixels, 0);
}

// The first played frame at which column `field` of the outcome differs from its first value.
int firstChange(const std::vector<std::vector<int>>& frames, std::size_t field, int after) {
    for (std::size_t i = after; i < frames.size(); ++i) {
        if (frames[i][field] != frames[after][field]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

struct AcrossEventCase {
    const char* name;
    bool twoPlayers;
    int pauseFrame;    // the frame in which P is pressed, the first in which the event is due
    std::size_t field; // the column of the outcome that the event moves
};

class PausedAcrossAnEvent : public ::testing::TestWithParam<AcrossEventCase> {
  protected:
    void SetUp() override {
        // No hit ends or changes the game.
        assets.useQuietAsteroids();
        assets.writeSprite("Bonus.bmp", 1, 1, 0, 200, 200);
    }
    AssetFolder assets;
};

TEST_P(PausedAcrossAnEvent, ComesAsManyGameFramesLaterAsWithoutThePause) {
    const AcrossEventCase c = GetParam();
    const std::size_t frames = c.pauseFrame + 200;
    const auto runOf = c.twoPlayers ? runFor<TwoPlayerGameState> : runFor<SinglePlayerGameState>;
    const GameRun unpaused = runOf(pauseScript({}), frames, c.pauseFrame);
    const GameRun paused = runOf(pauseScript(pauseAt(c.pauseFrame)), frames, c.pauseFrame);

    // 10 s of 9 ms frames, give or take the one in which P comes back.
    EXPECT_NEAR(paused.pausedFrames, pauseLengthMs / flipMs, 2);
    ASSERT_EQ(paused.played.size(), frames);
    for (std::size_t i = 0; i < frames; ++i) {
        ASSERT_EQ(paused.played[i], unpaused.played[i]) << "played frame " << i;
    }
    // The pause did lie before the event: it comes in the frame the pause began in, or later.
    const int eventFrame = firstChange(paused.played, c.field, c.pauseFrame - 1);
    EXPECT_GE(eventFrame, c.pauseFrame);
    std::cout << c.name << ": P at frame " << c.pauseFrame << ", " << paused.pausedFrames
              << " paused frames; the event in played frame " << eventFrame << " paused, "
              << firstChange(unpaused.played, c.field, c.pauseFrame - 1) << " unpaused\n";

    SDL_Surface* screen = SDL_GetVideoSurface();
    const Uint16 red = static_cast<Uint16>(SDL_MapRGB(screen->format, 255, 0, 0));
    ASSERT_EQ(paused.pausedPictures.size(), 2u);
    for (const Picture& picture : paused.pausedPictures) {
        expectTheSamePictureWithTheWord(picture, paused.lastPlayedPicture, paused.wordBox, red);
    }
}

// The frame in which each event is first due, counted from 0: frame n reads frameMs 10 * n.
INSTANTIATE_TEST_SUITE_P(, PausedAcrossAnEvent,
                         ::testing::Values(
                             // frameMs 1010, the first point; 10010, the first speed-up and the
                             // first bonus; 3010, the end of the grace period.
                             AcrossEventCase{"ScoreTimer", false, 101, 0},
                             AcrossEventCase{"SpeedUp", false, 1001, 1},
                             AcrossEventCase{"Bonus", false, 1001, 7},
                             AcrossEventCase{"Grace", false, 301, 8},
                             // frameMs 3010, the second countdown step (and the first bonus);
                             // 7010, the first speed-up.
                             AcrossEventCase{"CountdownStep", true, 301, 0},
                             AcrossEventCase{"TwoPlayerSpeedUp", true, 701, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

class PauseInAGame : public ::testing::Test {
  protected:
    void SetUp() override {
        assets.useQuietAsteroids();
        assets.useQuietBonus();
    }

    // Frames until `until` virtual ms or the end of the game.
    static void playUntil(const ScriptedPlatform& platform, SinglePlayerGameState& game,
                          std::int32_t until) {
        while (!game.finished && platform.nowMs() < until) {
            playSinglePlayerFrame(game);
        }
    }

    AssetFolder assets;
    const int imagesBefore = liveImageCount();
    const int fontsBefore = openFontCount();
};

TEST_F(PauseInAGame, AFocusLossPausesAndOnlyPResumes) {
    Script script = pauseScript({{SDLK_p, 9000, 9010}});
    script.focusLosses = {2000, 5000}; // the second comes while paused, after the focus came back
    ScriptedPlatform platform(std::move(script));
    SinglePlayerGameState game;
    startSinglePlayerGame(game);
    playUntil(platform, game, 2000);
    EXPECT_FALSE(game.pause.paused);
    playUntil(platform, game, 2001);
    EXPECT_TRUE(game.pause.paused);
    const std::int32_t score = game.score;
    playUntil(platform, game, 9000);
    EXPECT_TRUE(game.pause.paused) << "nothing but P resumes";
    EXPECT_EQ(game.score, score);
    playUntil(platform, game, 9010);
    EXPECT_FALSE(game.pause.paused);
    endSinglePlayerGame(game);
    EXPECT_EQ(liveImageCount(), imagesBefore);
    EXPECT_EQ(openFontCount(), fontsBefore);
}

TEST_F(PauseInAGame, WhilePausedNoRuleRunsNoSoundStartsAndHeldKeysActOnlyWhenReadAgain) {
    // P at 2 s, the right arrow held from then on, P again at 4 s.
    ScriptedPlatform platform(
        pauseScript({{SDLK_p, 2000, 2005}, {SDLK_RIGHT, 2000, 9000}, {SDLK_p, 4000, 4010}}));
    SinglePlayerGameState game;
    startSinglePlayerGame(game);
    playUntil(platform, game, 2000);
    const int shipX = game.ship.x;
    const std::vector<int> before = outcome(game);
    const std::size_t cues = platform.cues().size();
    playUntil(platform, game, 4000);
    EXPECT_TRUE(game.pause.paused);
    EXPECT_EQ(game.ship.x, shipX);
    EXPECT_EQ(outcome(game), before);
    EXPECT_EQ(platform.cues().size(), cues);
    playUntil(platform, game, 4010);
    EXPECT_FALSE(game.pause.paused);
    EXPECT_GT(game.ship.x, shipX) << "the frame that resumes moves with the keys it read";
    endSinglePlayerGame(game);
}

TEST_F(PauseInAGame, PHeldIntoTheGameAndPHeldDownPauseOnce) {
    // P held from before the start to 2 s: no pause. Held from 3 s to 5 s: one pause, no resume.
    ScriptedPlatform platform(pauseScript({{SDLK_p, 0, 2000}, {SDLK_p, 3000, 5000}}));
    SinglePlayerGameState game;
    startSinglePlayerGame(game);
    playUntil(platform, game, 3000);
    EXPECT_FALSE(game.pause.paused);
    EXPECT_EQ(openFontCount(), fontsBefore + 2) << "a game never paused opens no font for it";
    playUntil(platform, game, 6000);
    EXPECT_TRUE(game.pause.paused);
    endSinglePlayerGame(game);
}

struct EndWhilePausedCase {
    const char* name;
    std::vector<KeyHold> keys;
    std::vector<std::int32_t> quits;
    bool leftByEscape;
};

class EndWhilePaused : public PauseInAGame,
                       public ::testing::WithParamInterface<EndWhilePausedCase> {};

TEST_P(EndWhilePaused, EndsTheGameAsInPlayWithTheFieldAloneUnderItsEnd) {
    const EndWhilePausedCase& c = GetParam();
    std::vector<KeyHold> keys = c.keys;
    keys.push_back({SDLK_p, 2000, 2005});
    Script script = pauseScript(keys);
    script.quitRequests = c.quits;
    Picture last;
    script.onFlip = [&last](SDL_Surface* screen) { last = copyOf(screen); };
    ScriptedPlatform platform(std::move(script));
    SinglePlayerGameState game;
    startSinglePlayerGame(game);
    playUntil(platform, game, 2001);
    ASSERT_TRUE(game.pause.paused);
    const std::int32_t score = game.score;
    const int flips = platform.flips();
    playUntil(platform, game, 60000);
    EXPECT_TRUE(game.finished);
    EXPECT_EQ(game.leftByEscape, c.leftByEscape);
    EXPECT_EQ(game.score, score);
    // The frame that ends it shows the field without the word.
    const SDL_Surface* word = game.pause.word.surface;
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(last.count(static_cast<Uint16>(SDL_MapRGB(game.screen->format, 255, 0, 0)),
                         (screenWidth - word->w) / 2, (screenHeight - word->h) / 2, word->w,
                         word->h),
              0);
    EXPECT_LT(platform.flips() - flips, 400);
    endSinglePlayerGame(game);
    // The end pause follows, as after any end.
    EXPECT_EQ(platform.pauses().back(), 3000u);
    EXPECT_EQ(liveImageCount(), imagesBefore);
    EXPECT_EQ(openFontCount(), fontsBefore);
}

INSTANTIATE_TEST_SUITE_P(, EndWhilePaused,
                         ::testing::Values(EndWhilePausedCase{"Quit", {}, {3000}, false},
                                           EndWhilePausedCase{
                                               "Escape", {{SDLK_ESCAPE, 3000, 3100}}, {}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PauseInAGame, EscapeWhilePausedEndsAMatchToo) {
    ScriptedPlatform platform(pauseScript({{SDLK_p, 2000, 2005}, {SDLK_ESCAPE, 3000, 3100}}));
    TwoPlayerGameState game;
    startTwoPlayerGame(game);
    auto playUntil = [&](std::int32_t until) {
        while (!game.finished && platform.nowMs() < until) {
            playTwoPlayerFrame(game);
        }
    };
    playUntil(2001);
    ASSERT_TRUE(game.pause.paused);
    const std::vector<int> before = outcome(game);
    playUntil(10000);
    EXPECT_TRUE(game.finished);
    EXPECT_EQ(outcome(game), before);
    endTwoPlayerGame(game);
    EXPECT_EQ(openFontCount(), fontsBefore);
}

SDL_Event activeEvent(Uint8 gain, Uint8 state) {
    SDL_Event event{};
    event.type = SDL_ACTIVEEVENT;
    event.active.gain = gain;
    event.active.state = state;
    return event;
}

SDL_Event keyDown() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_LEFT;
    return event;
}

TEST(FocusWatch, CountsALossOnlyOfAKeyboardTheWindowHad) {
    const SDL_Event gained = activeEvent(1, SDL_APPINPUTFOCUS);
    const SDL_Event lost = activeEvent(0, SDL_APPINPUTFOCUS);
    const SDL_Event minimised = activeEvent(0, SDL_APPACTIVE);
    const SDL_Event mouseLeft = activeEvent(0, SDL_APPMOUSEFOCUS);
    const SDL_Event mouseCame = activeEvent(1, SDL_APPMOUSEFOCUS);
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<bool> losses;
    };
    const Case cases[] = {
        {"started without the focus", {lost, minimised}, {false, false}},
        {"focus gained and lost, twice", {gained, lost, gained, lost}, {false, true, false, true}},
        {"a key press shows the keyboard is there", {keyDown(), lost}, {false, true}},
        {"minimised: visibility, then keyboard lost",
         {gained, minimised, lost},
         {false, true, false}},
        {"the mouse alone", {gained, mouseLeft, mouseCame}, {false, false, false}},
        {"the mouse coming back is no focus", {mouseCame, lost}, {false, false}},
    };
    for (const Case& c : cases) {
        FocusWatch watch;
        std::vector<bool> losses;
        for (const SDL_Event& event : c.events) {
            losses.push_back(focusLostBy(watch, event, 1000));
        }
        EXPECT_EQ(losses, c.losses) << c.what;
    }
}

TEST(FocusWatch, ALossRightAfterTheGamesOwnDisplayChangeIsNone) {
    const SDL_Event gained = activeEvent(1, SDL_APPINPUTFOCUS);
    const SDL_Event lost = activeEvent(0, SDL_APPINPUTFOCUS);
    FocusWatch watch;
    focusLostBy(watch, gained, 1000);
    displayChangedByGame(watch, 2000); // Alt+Enter, or a game opening the display again
    EXPECT_FALSE(focusLostBy(watch, lost, 2000 + ownDisplayChangeMs - 1));
    focusLostBy(watch, gained, 2000 + ownDisplayChangeMs);
    EXPECT_TRUE(focusLostBy(watch, lost, 2000 + ownDisplayChangeMs));
}

} // namespace
