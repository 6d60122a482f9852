#pragma once

#include "app/sprite.h"
#include "app/text.h"

#include <initializer_list>

constexpr std::uint32_t endPauseMs = 3000;

// Closes every game: the last picture stays for endPauseMs with no input read, then every
// sprite and text image the game made is released.
void endGame(std::initializer_list<Sprite*> sprites, std::initializer_list<TextImage*> texts);
