#pragma once

#include <SDL.h>

// The keys that switch a setting in any screen, whatever the screen reads from the held keys.

// Alt+Enter: a window or the whole screen.
bool isDisplayModeToggle(const SDL_Event& event);
// M: the sound off or on again.
bool isSoundToggle(const SDL_Event& event);
