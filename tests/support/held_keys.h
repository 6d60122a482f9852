#pragma once

#include <SDL.h>

#include <string>

// The game's keys that a table of held keys holds, by short names in a fixed order ("up down
// right left w s d a esc 1 2 3 p"), for readable failures.
std::string heldKeyNames(const Uint8* table);
