#pragma once

#include "replay/replay.h"

// The page's ranked games. The panel "Bestenliste" (board_panel.js) asks the board for a seed
// and for the place; the program plays the game on that seed through the ranked binding and
// hands its replay to the panel at the end. Only a game the player started from the panel is
// ranked, and nothing goes to the board otherwise.

// Pushes the ranked binding for the whole run.
void rankPageGames();
// For the keeper, after each game: a ranked game's replay file goes to the panel.
void sendRankedPageGame(const Replay& replay);
