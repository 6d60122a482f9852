#pragma once

#include "platform/game_outcome.h"

// The display's first opening, with the binding's last word before it and its first after:
// once, before the menu or a replay draws anything.
void openDisplayForTheFirstTime();

// A game of the mode, the one way the shell starts one: for the menu, for a replay and for
// a match over the network. Whatever bindings the game's caller has pushed for it (a replayer,
// a network binding) stay below; the keeper of games, when games are kept, is pushed on top of
// them for the game alone, so it keeps what the game itself read. The screen saver is held off
// while it runs.
void playGame(GameMode mode);
