#pragma once

// One whole two-player match, from key 2 in the menu to the return after its end pause.
void TwoPlayerGame();
