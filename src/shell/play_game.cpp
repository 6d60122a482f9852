/*
 * Opens the display and runs single or two-player games, each between the start and the end of its
 * keeping.
 */
#include "shell/play_game.h"

#include "draw/display.h"
#include "modes/single_player_game.h"
#include "modes/two_player_game.h"
#include "platform/platform.h"
#include "shell/game_keeping.h"

void openDisplayForTheFirstTime() {
    prepareDisplay();
    openDisplay();
    displayOpened();
}

void playGame(GameMode mode) {
    beginKeeping();
    holdScreenSaver(true);
    if (mode == GameMode::single) {
        SinglePlayerGame();
    } else {
        TwoPlayerGame();
    }
    // Undone in the reverse order of the start.
    holdScreenSaver(false);
    endKeeping();
}
