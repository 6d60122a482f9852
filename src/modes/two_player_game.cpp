#include "modes/two_player_game.h"

void TwoPlayerGame() {}
