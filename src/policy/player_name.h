#pragma once

#include <string>

// A name on the board of best scores: 1 to 16 printable characters of UTF-8, checked before
// anything is sent, so a name the board would refuse never costs a game.
constexpr int playerNameMaxChars = 16;

// Empty when name is one; otherwise why not, in a few words.
std::string playerNameProblem(const std::string& name);
