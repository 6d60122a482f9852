// A thousand games of each mode in one process, each ended in turn by every way it can end:
// afterwards only the menu's own images and font are alive, and resident memory has not grown.

#include "draw/images.h"
#include "draw/text.h"
#include "modes/single_player_game.h"
#include "modes/two_player_game.h"
#include "support/asset_folder.h"
#include "support/menu_resources.h"
#include "support/resident_memory.h"
#include "support/scripted_platform.h"
#include "support/ship_cover.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <iostream>

namespace {

constexpr int rounds = 1000; // a single-player game and a match each
constexpr int earlyRound = 10;
constexpr std::int32_t forever = 1 << 30;

// Long frames keep a game short in frames: the early ends come after about ten frames, the
// crash in the first frame after the grace period, the winner after about fifty.
constexpr std::int32_t shortFrameMs = 250;
constexpr std::int32_t matchFrameMs = 1000;
constexpr std::int32_t escapeAfterMs = 2000;
constexpr std::int32_t quitAfterMs = 2500;
constexpr std::int32_t countdownOverMs = 51001;

// Each game opens the display again, and each opening keeps about 81 bytes that no game can
// give back: a 40-byte block that SDL 2 loses inside SDL_SetVideoMode, and the entry for the
// SDL_Quit exit handler that every opening registers. Where SDL 2 is itself a layer over SDL 3
// (as in Debian unstable), SDL 3 loses 448 bytes in five blocks there instead, which take
// about 940 bytes of resident memory. The rest of a game leaves nothing.
std::int64_t reopeningAllowance() {
    void* sdl3 = dlopen("libSDL3.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (sdl3 == nullptr) {
        return 128;
    }
    dlclose(sdl3);
    return 1280;
}

enum class SingleEnd { escape, quit, crash };
enum class MatchEnd { escape, quit, winner };

Script gameScript(std::int32_t startMs, std::int32_t frameMs, bool escape, bool quit) {
    Script script;
    script.startMs = startMs;
    script.flipCostMs = frameMs - 1; // and the 1 ms pause
    if (escape) {
        script.keys = {{SDLK_ESCAPE, startMs + escapeAfterMs, forever}};
    }
    if (quit) {
        script.quitRequests = {startMs + quitAfterMs};
    }
    return script;
}

class Soak : public ::testing::Test {
  protected:
    void SetUp() override {
        menu = makeMenuResources();
        assets.useShippedSprites();
    }

    void playSinglePlayerGame(SingleEnd end) {
        ScriptedPlatform platform(
            gameScript(clockMs, shortFrameMs, end == SingleEnd::escape, end == SingleEnd::quit));
        SinglePlayerGameState game;
        startSinglePlayerGame(game);
        while (!game.finished) {
            // Ends by Escape and quit request come before a hit could count.
            if (end == SingleEnd::crash && platform.nowMs() - game.clock.startMs > gracePeriodMs) {
                coverShip(game.asteroids.asteroids[0], game.ship);
            }
            playSinglePlayerFrame(game);
            ++frames;
        }
        playMs += platform.nowMs() - game.clock.startMs;
        EXPECT_EQ(game.leftByEscape, end == SingleEnd::escape);
        EXPECT_EQ(game.explosionPos.has_value(), end == SingleEnd::crash);
        endSinglePlayerGame(game);
        clockMs = platform.nowMs();
    }

    void playMatch(MatchEnd end, bool player1Wins) {
        ScriptedPlatform platform(gameScript(clockMs,
                                             end == MatchEnd::winner ? matchFrameMs : shortFrameMs,
                                             end == MatchEnd::escape, end == MatchEnd::quit));
        TwoPlayerGameState game;
        startTwoPlayerGame(game);
        while (!game.finished) {
            // Whatever the asteroids did, one more hit puts a player ahead once time is up.
            if (end == MatchEnd::winner && game.score1 == game.score2 &&
                platform.nowMs() - game.clock.startMs > countdownOverMs) {
                coverShip(game.asteroids.asteroids[0], player1Wins ? game.ship2 : game.ship1);
            }
            playTwoPlayerFrame(game);
            ++frames;
        }
        playMs += platform.nowMs() - game.clock.startMs;
        EXPECT_EQ(game.hud.winnerText.surface != nullptr, end == MatchEnd::winner);
        EXPECT_EQ(heldKeys()[SDLK_ESCAPE] != 0, end == MatchEnd::escape);
        endTwoPlayerGame(game);
        clockMs = platform.nowMs();
    }

    void expectOnlyTheMenusResources(const char* mode, int round) {
        ASSERT_EQ(liveImageCount(), menu.images) << "images alive after " << mode << " " << round;
        ASSERT_EQ(openFontCount(), menu.fonts) << "fonts open after " << mode << " " << round;
    }

    AssetFolder assets;
    LiveResources menu{};
    std::int32_t clockMs = 1000; // virtual time runs on from game to game, and so do the seeds
    long frames = 0;
    std::int64_t playMs = 0; // from each game's first frame to the end of its last
};

TEST_F(Soak, AThousandGamesOfEachModeLeaveNothingBehindAndDoNotGrow) {
    std::int64_t earlyResident = 0;
    std::int64_t lateResident = 0;
    for (int round = 1; round <= rounds; ++round) {
        playSinglePlayerGame(static_cast<SingleEnd>(round % 3));
        expectOnlyTheMenusResources("single-player game", round);
        playMatch(static_cast<MatchEnd>(round % 3), round % 2 == 0);
        expectOnlyTheMenusResources("match", round);
        if (HasFailure()) {
            return;
        }
        if (round == earlyRound) {
            earlyResident = residentBytes();
        }
        if (round == rounds) {
            lateResident = residentBytes();
        }
    }

    const double growth = 100.0 * double(lateResident - earlyResident) / double(earlyResident);
    std::cout << "soak: " << rounds << " single-player games and " << rounds << " matches, "
              << frames << " frames, " << playMs / 60000 << " virtual minutes of play\n"
              << "soak: resident memory after game " << earlyRound
              << " of each mode: " << earlyResident / 1024 << " KiB, after game " << rounds << ": "
              << lateResident / 1024 << " KiB (" << growth << " %)\n";
    if (residentMemoryIsMeaningful) {
        const std::int64_t reopenings = 2 * (rounds - earlyRound);
        EXPECT_LE(std::abs(lateResident - earlyResident),
                  earlyResident / 100 + reopenings * reopeningAllowance());
    } else {
        std::cout << "soak: resident memory not compared under AddressSanitizer\n";
    }
}

} // namespace
