#pragma once

#include <cstddef>
#include <string>

// A text from outside the game, made fit for one line of a message: bytes outside printable
// ASCII written as \xHH, a backslash or double quote with a backslash before it, and a text
// longer than maxChars cut to whole characters and ended with "...", maxChars in all.
std::string printableExcerpt(const char* text, std::size_t maxChars);
