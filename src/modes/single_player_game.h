#pragma once

// One whole single-player game, from key 1 in the menu to the return after its end pause.
void SinglePlayerGame();
