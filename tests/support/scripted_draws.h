#pragma once

#include <cstddef>
#include <vector>

// A random source for the play field that yields exactly the given values, in order; a draw
// beyond them fails the test.
void setScriptedDraws(std::vector<int> values);
int scriptedDraw();
std::size_t scriptedDrawsLeft();
