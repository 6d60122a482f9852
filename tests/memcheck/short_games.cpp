// A short single-player game to its crash and a short match to its winner, with the real
// data/ folder on the scripted platform, made to run under valgrind's memcheck: every invalid
// access and every block of ours that nothing points at any more shows up in its report.

#include "draw/display.h"
#include "draw/text.h"
#include "modes/single_player_game.h"
#include "modes/two_player_game.h"
#include "platform/errors.h"
#include "support/scripted_platform.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>

namespace {

// Nothing in either game asks for more; a game still running then is stopped by a quit request.
constexpr std::int32_t lastMomentMs = 120000;

// 10 ms frames; the ship stands still after a second to the right, so an asteroid soon hits it.
bool singlePlayerGameEndsInACrash() {
    Script script;
    script.flipCostMs = 9;
    script.keys = {{SDLK_RIGHT, 0, script.startMs + 1000}};
    script.quitRequests = {lastMomentMs};
    ScriptedPlatform platform(script);
    SinglePlayerGameState game;
    startSinglePlayerGame(game);
    int frames = 0;
    while (!game.finished) {
        playSinglePlayerFrame(game);
        ++frames;
    }
    const bool crashed = game.explosionPos.has_value();
    endSinglePlayerGame(game);
    std::cout << "single-player game: " << frames << " frames, score " << game.score << ", "
              << (crashed ? "ended by a crash" : "ended without a crash") << std::endl;
    return crashed;
}

// 100 ms frames, so the countdown runs out within some 260 frames; the ships first drive into
// each other and are pushed apart.
bool matchEndsWithAWinner() {
    Script script;
    script.flipCostMs = 99;
    script.keys = {{SDLK_RIGHT, 0, script.startMs + 1000}, {SDLK_a, 0, script.startMs + 1000}};
    script.quitRequests = {lastMomentMs};
    ScriptedPlatform platform(script);
    TwoPlayerGameState game;
    startTwoPlayerGame(game);
    int frames = 0;
    while (!game.finished) {
        playTwoPlayerFrame(game);
        ++frames;
    }
    const bool won = game.hud.winnerText.surface != nullptr;
    endTwoPlayerGame(game);
    std::cout << "match: " << frames << " frames, " << game.score1 << " : " << game.score2 << ", "
              << (won ? "ended with a winner" : "ended without a winner") << std::endl;
    return won;
}

} // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // What the process entry and the menu have done before a game starts.
    if (SDL_Init(SDL_INIT_NOPARACHUTE) == -1) {
        fatalError("Can't init SDL: \n");
    }
    std::atexit(SDL_Quit);
    initText();
    openDisplay();

    // Each game must end the way it is meant to, or the check no longer covers that end.
    const bool crashed = singlePlayerGameEndsInACrash();
    const bool won = matchEndsWithAWinner();
    return crashed && won ? 0 : 1;
}
