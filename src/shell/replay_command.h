#pragma once

#include "replay/replay.h"

#include <string>

// What --replay names: a file, or best, N (a place among the best) or last-match from the
// kept games in keptFolder. True with the replay read and checked against the sprites in
// data/; false with a line on standard error naming the file and the reason.
bool loadReplay(const std::string& what, const std::string& keptFolder, Replay& replay);

// Starts SDL as the program does and shows the replay's game under the replay binding. With
// fast, prints the frames, the wall time and the frames a second on standard output. The
// process's status: 0, or 1 when the game went otherwise than recorded (named on standard
// error). The desktop's and the page's entry both show a replay through it.
int showReplay(const Replay& replay, bool fast);
