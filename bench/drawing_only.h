#pragma once

#include "modes/single_player_game.h"
#include "modes/two_player_game.h"

// Only the drawing that a frame of each mode needs, on a game's own screen and images: clear,
// the sixteen asteroids, the bonus, the ships, the labels, the numbers rendered anew, the flip.
// Nothing moves and nothing is tested, so the frame procedures' cost can be set against it.
void drawOnlySinglePlayerFrame(SinglePlayerGameState& game);
void drawOnlyMatchFrame(TwoPlayerGameState& game);
