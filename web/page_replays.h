#pragma once

#include "replay/replay.h"

// The page's replays. replays.js mounts the browser's storage at $XDG_STATE_HOME, where the
// kept games live as on the desktop, and names a replay to show in STERNREGEN_REPLAY (with
// STERNREGEN_REPLAY_FAST=1 for --fast): the page has no command line.

// Shows the kept games in the page's lists, read, checked and ranked as the desktop does: a
// file that is no replay is named on standard error and left out.
void listKeptGames();
// Whether the page asks for a replay as fast as it goes: its binding then waits for nothing.
bool pageReplayFast();
// Shows the replay the page asked for, if any: true then, with the program's status.
bool showPageReplay(int& status);
// Keeps every game in the browser's storage, unless STERNREGEN_KEEP=0, and hands each to
// sendGame.
void keepPageGames(void (*sendGame)(const Replay& replay));
