#pragma once

#include "replay/replay.h"

#include <string>

// The desktop's ranked games: every single-player game asks the board at boardUrl for a seed
// and plays ranked on it, or unranked when the board gives none in time, which costs one line
// on standard error. The ranked binding is pushed over the installed one for the whole run;
// the keeper, pushed for each game, sits above it.
void startRankedPlay(const std::string& boardUrl, const std::string& name);

// For the keeper, after each game: a ranked game goes to the board, and the place it got, or
// the board's reason for refusing it, goes to standard error. Any other game stays here.
void submitIfRanked(const Replay& replay);

// Why --submit sends nothing: the board ranks only games played against a seed it issued.
extern const char* const keptGamesNotTaken;
