#include "modes/single_player_game.h"
#include "modes/two_player_game.h"
#include "support/asset_folder.h"
#include "support/scripted_platform.h"
#include "support/ship_cover.h"
#include "support/whole_program.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Failures name the frame and the effect's number.
static void PrintTo(const Cue& cue, std::ostream* out) {
    *out << "{frame " << cue.frame << ", effect " << static_cast<int>(cue.effect) << "}";
}

namespace {

using Effect = SoundEffect;

// Frames of 10 ms: the clock reads nothing extra, the 1 ms pause and a 9 ms flip, so frame n
// (from 0) reads frameMs 10 * n. The grace period ends with frame 301 (frameMs 3010).
constexpr std::int32_t startMs = 1000;
constexpr int firstFrameAfterGrace = 301;

Script tenMsFrames() {
    Script script;
    script.startMs = startMs;
    script.flipCostMs = 9;
    return script;
}

// Before frame n of a game, a case may place things or end the game.
template <typename State> using Steer = std::function<void(int frame, State& game)>;

template <typename State> struct CueCase {
    const char* name;
    Steer<State> steer;
    int frames; // played unless the game ends sooner; then the game is left like with Escape
    std::vector<Cue> cues;
    int bonusWidth = 8;   // the bonus sprite of a match: tall enough to touch a probe in
    int bonusHeight = 20; // several frames of its fall
};

template <typename State> void PrintTo(const CueCase<State>& c, std::ostream* out) {
    *out << c.name;
}

class SoundCues : public ::testing::Test {
  protected:
    void SetUp() override {
        // Nothing touches a ship unless a case puts it there.
        assets.useQuietAsteroids();
        assets.useQuietBonus();
    }
    AssetFolder assets;
};

using SingleCase = CueCase<SinglePlayerGameState>;
class SinglePlayerCues : public SoundCues, public ::testing::WithParamInterface<SingleCase> {};

TEST_P(SinglePlayerCues, PlayInTheFrameWhereTheirRuleFires) {
    const SingleCase& c = GetParam();
    assets.writeSprite("Bonus.bmp", 32, 32);
    ScriptedPlatform platform(tenMsFrames());
    SinglePlayerGameState game;
    startSinglePlayerGame(game);
    for (int frame = 0; frame < c.frames && !game.finished; ++frame) {
        c.steer(frame, game);
        playSinglePlayerFrame(game);
    }
    if (!game.finished) {
        game.finished = game.leftByEscape = true;
    }
    endSinglePlayerGame(game);
    EXPECT_EQ(platform.cues(), c.cues);
}

// The bonus falls over the ship's top-left probe (550, 720) in this frame.
void bonusOverTheShip(SinglePlayerGameState& game) {
    game.bonus.x = 540;
    game.bonus.y = 695;
}

INSTANTIATE_TEST_SUITE_P(
    WholeGames, SinglePlayerCues,
    ::testing::Values(
        SingleCase{"NothingHappensNothingSounds", [](int, SinglePlayerGameState&) {}, 400, {}},
        SingleCase{"EachCatchOnce",
                   [](int frame, SinglePlayerGameState& game) {
                       if (frame == 5 || frame == 50) {
                           bonusOverTheShip(game);
                       }
                   },
                   100,
                   {{5, Effect::bonusCatch}, {50, Effect::bonusCatch}}},
        // Hits in the grace period are nothing; the first after it is the crash, heard once,
        // and "GAME OVER" follows on the end picture, the flip after the crash frame's.
        SingleCase{"CrashThenGameOver",
                   [](int frame, SinglePlayerGameState& game) {
                       if (frame >= 100) {
                           coverShip(game.asteroids.asteroids[0], game.ship);
                       }
                   },
                   1000,
                   {{firstFrameAfterGrace, Effect::explosion},
                    {firstFrameAfterGrace + 2, Effect::gameOver}}},
        SingleCase{"CatchAndCrashInOneFrame",
                   [](int frame, SinglePlayerGameState& game) {
                       if (frame == firstFrameAfterGrace) {
                           coverShip(game.asteroids.asteroids[0], game.ship);
                           bonusOverTheShip(game);
                       }
                   },
                   1000,
                   {{firstFrameAfterGrace, Effect::explosion},
                    {firstFrameAfterGrace, Effect::bonusCatch},
                    {firstFrameAfterGrace + 2, Effect::gameOver}}},
        // Ended as a quit request ends it (finished, no crash, no Escape): "GAME OVER" alone.
        // Escape ends on silence, crash or not.
        SingleCase{"QuitRequestGameOverOnly",
                   [](int frame, SinglePlayerGameState& game) {
                       if (frame == 20) {
                           game.finished = true;
                       }
                   },
                   100,
                   {{20 + 2, Effect::gameOver}}},
        SingleCase{"EscapeIsSilent",
                   [](int frame, SinglePlayerGameState& game) {
                       if (frame >= firstFrameAfterGrace) {
                           coverShip(game.asteroids.asteroids[0], game.ship);
                       }
                   },
                   firstFrameAfterGrace,
                   {}}),
    [](const ::testing::TestParamInfo<SingleCase>& info) { return std::string(info.param.name); });

using MatchCase = CueCase<TwoPlayerGameState>;
class TwoPlayerCues : public SoundCues, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(TwoPlayerCues, PlayInTheFrameWhereTheirRuleFires) {
    const MatchCase& c = GetParam();
    assets.writeSprite("Bonus.bmp", c.bonusWidth, c.bonusHeight);
    ScriptedPlatform platform(tenMsFrames());
    TwoPlayerGameState game;
    startTwoPlayerGame(game);
    for (int frame = 0; frame < c.frames && !game.finished; ++frame) {
        c.steer(frame, game);
        playTwoPlayerFrame(game);
    }
    game.finished = true;
    endTwoPlayerGame(game);
    EXPECT_EQ(platform.cues(), c.cues);
}

// The countdown steps in the first frame above 1001 ms and then every 2000 ms; the steps to 3,
// 2, 1, 0 and -1 are its last five.
constexpr int countdownStepFrame(int step) {
    return (1001 + 2000 * (step - 1)) / 10 + 1;
}
const std::vector<Cue> lastFiveTicks{{countdownStepFrame(22), Effect::countdownTick},
                                     {countdownStepFrame(23), Effect::countdownTick},
                                     {countdownStepFrame(24), Effect::countdownTick},
                                     {countdownStepFrame(25), Effect::countdownTick},
                                     {countdownStepFrame(26), Effect::countdownTick}};

std::vector<Cue> ticksThen(std::vector<Cue> more) {
    std::vector<Cue> cues = lastFiveTicks;
    cues.insert(cues.end(), more.begin(), more.end());
    return cues;
}

INSTANTIATE_TEST_SUITE_P(
    WholeMatches, TwoPlayerCues,
    ::testing::Values(
        // Ship 1's top-right probe (464, 720) lies in the falling bonus for four frames.
        MatchCase{"ACatchOverFourFramesOnce",
                  [](int frame, TwoPlayerGameState& game) {
                      if (frame == 10 || frame == 100) {
                          game.bonus.x = 460;
                          game.bonus.y = 696;
                      }
                  },
                  200,
                  {{10, Effect::bonusCatch}, {100, Effect::bonusCatch}}},
        MatchCase{"BothShipsCatchInOneFrame",
                  [](int frame, TwoPlayerGameState& game) {
                      // Its fall takes it across both ships' top probes at y 720.
                      if (frame == 10) {
                          game.bonus.x = 440;
                          game.bonus.y = 714;
                      }
                  },
                  30,
                  {{10, Effect::bonusCatch}, {10, Effect::bonusCatch}},
                  300,
                  5},
        // A hit that lasts three frames sounds once, one in the grace period not at all, and
        // one that began in it sounds when it starts to cost.
        MatchCase{"AHitOnceWhenItStartsToCost",
                  [](int frame, TwoPlayerGameState& game) {
                      if ((frame >= 290 && frame < 305) || (frame >= 400 && frame < 403)) {
                          coverShip(game.asteroids.asteroids[0], game.ship1);
                      }
                      if (frame == 400) {
                          coverShip(game.asteroids.asteroids[1], game.ship2);
                      }
                  },
                  500,
                  {{firstFrameAfterGrace, Effect::asteroidHit},
                   {400, Effect::asteroidHit},
                   {400, Effect::asteroidHit}}},
        MatchCase{"APushOncePerContact",
                  [](int frame, TwoPlayerGameState& game) {
                      if (frame == 20) {
                          // Ship 1 just below ship 2: the push parts them 100 px.
                          game.ship2.x = 500;
                          game.ship2.y = 500;
                          game.ship1.x = 520;
                          game.ship1.y = 500 + game.ship2.sprite.height - 5;
                      }
                  },
                  100,
                  {{20, Effect::shipsPushed}}},
        MatchCase{"TicksThenTheWinner",
                  [](int frame, TwoPlayerGameState& game) {
                      if (frame == 10) {
                          game.score2 = 1;
                      }
                  },
                  10000, ticksThen({{countdownStepFrame(26), Effect::winner}})},
        // Equal scores: the countdown goes on below -1 without ticks, until a player is ahead.
        MatchCase{"NoTicksAfterTheEndWhileTied",
                  [](int frame, TwoPlayerGameState& game) {
                      if (frame == 6000) {
                          game.score1 = 1;
                      }
                  },
                  10000, ticksThen({{6000, Effect::winner}})}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

TEST_F(SoundCues, KeysOneAndTwoInTheMenuSoundBeforeTheirGames) {
    Script script = tenMsFrames();
    script.clockReadCostMs = 1; // the credits pause reads the clock until 300 ms have passed
    // Both keys in one menu pass: the single-player game ends on a quit request, the match
    // starts at once since 2 is still held, and ends on the next one.
    script.keys = {{SDLK_1, 0, startMs + 1000},
                   {SDLK_2, 0, startMs + 1000},
                   {SDLK_3, startMs + 1000, 1 << 30}};
    script.quitRequests = {startMs + 500, startMs + 4000};
    ScriptedPlatform platform(std::move(script));
    std::ostringstream credits;
    runWholeProgram(credits);

    std::vector<Effect> effects;
    for (const Cue& cue : platform.cues()) {
        effects.push_back(cue.effect);
    }
    EXPECT_EQ(effects,
              (std::vector<Effect>{Effect::menuChoice, Effect::gameOver, Effect::menuChoice}));
    ASSERT_FALSE(platform.cues().empty());
    EXPECT_EQ(platform.cues().front().frame, 0) << "in the menu's first pass";
}

} // namespace
