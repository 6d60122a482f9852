#pragma once

#include <string>

// A name on the board of best scores: 1 to 16 characters, each a letter, mark, number,
// punctuation, symbol or the plain space, neither first nor last a space. Checked before
// anything is sent, so that a name the board would refuse never costs a game. Without
// Unicode's tables this refuses what is plainly no such character (controls, format and
// private-use characters, spaces other than the plain one); the board has the last word on
// a character Unicode has not assigned.
constexpr int playerNameMaxChars = 16;

// Empty when name is one; otherwise why not, in a few words.
std::string playerNameProblem(const std::string& name);
