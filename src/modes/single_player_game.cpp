#include "modes/single_player_game.h"

void SinglePlayerGame() {}
