#pragma once

#include <cstddef>
#include <string>

// A text from outside the game, made fit for one line of a message: bytes outside printable
// ASCII written as \xHH, a backslash or double quote with a backslash before it, and a text
// longer than maxChars cut to whole characters and ended with "...", maxChars in all.
std::string printableExcerpt(const char* text, std::size_t maxChars);

// A text from another machine (a reason in German) made fit for one line of the terminal:
// characters of UTF-8 as they are, except those that break or steer a line and bytes that are
// no UTF-8, which are written as \xHH; cut after maxChars characters with "...".
std::string printableLine(const std::string& text, std::size_t maxChars);

// How much of a setting or an argument that is not understood a message shows back, so that
// any value gives one short line.
constexpr std::size_t shownValueChars = 40;
// The value's excerpt of that length.
std::string shownValue(const char* text);
