#pragma once

#include <SDL.h>

#include <cstdint>

// Tells from the event queue when the player leaves the window: SDL's SDL_ACTIVEEVENT with the
// keyboard focus or the window's visibility lost. Only a window known to have had the keyboard
// can lose it, so one that starts without the focus first needs it, or a key press, which only
// reaches the window in focus. A loss shortly after the game opened or switched the display
// itself is the game's doing, not the player's.
struct FocusWatch {
    bool hasKeyboard = false;
    bool changedDisplay = false;
    std::int64_t changedAtMs = 0;
};

// How long after its own change of the display the game takes a loss for a result of it.
constexpr std::int64_t ownDisplayChangeMs = 500;

// Follows one event taken at nowMs (any steady millisecond count); true when it takes the
// player away.
bool focusLostBy(FocusWatch& watch, const SDL_Event& event, std::int64_t nowMs);
// The game has opened the display again or switched it (Alt+Enter) at nowMs.
void displayChangedByGame(FocusWatch& watch, std::int64_t nowMs);
