#pragma once

#include <SDL.h>

// Tells from the event queue when the player leaves the window: SDL's SDL_ACTIVEEVENT with the
// keyboard focus or the window's visibility lost. Only a window known to have the keyboard can
// lose it: one that starts without the focus, or one the game has just opened again or switched
// itself, first needs the focus back or a key press, which only reaches the window in focus.
struct FocusWatch {
    bool hasKeyboard = false;
};

// Follows one event; true when it takes the player away.
bool focusLostBy(FocusWatch& watch, const SDL_Event& event);

// The SDL binding's own watch, which every drain of the queue feeds.
bool focusLostBy(const SDL_Event& event);
// Called when the game opens or switches the display itself: whatever that does to the focus
// is the game's doing, not the player's.
void displayChangedByGame();
