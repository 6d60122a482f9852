#pragma once

#include "replay/replay.h"

#include <string>

// Where the games of a run go: a file of each for --record, the kept lists, and whoever else
// takes each finished game (the board). With none of them, nothing is recorded and the
// bindings stay as they are.
struct KeepingSetup {
    std::string recordPath; // FILE, then FILE.2, FILE.3, ...; empty: none
    std::string keptFolder; // empty: keep nothing
    std::string gameVersion;
    std::string build;
    void (*afterEachGame)() = nullptr; // once a game's files are written; the page syncs them
    void (*sendGame)(const Replay& replay) = nullptr; // then, each game; null: none
};

// From now on every game playGame starts is kept as the setup says.
void startKeepingGames(const KeepingSetup& setup);
// Around one game: the keeper pushed over the bindings in force, and popped again. Nothing
// when no games are kept.
void beginKeeping();
void endKeeping();
