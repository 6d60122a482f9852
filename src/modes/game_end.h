#pragma once

#include "draw/sprite.h"
#include "draw/text.h"

#include <initializer_list>

constexpr std::uint32_t endPauseMs = 3000;

// Closes every game: the last picture stays for endPauseMs with no input read, then every
// sprite and text image the game made is released.
void endGame(std::initializer_list<Sprite*> sprites, std::initializer_list<TextImage*> texts);
