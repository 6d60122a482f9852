#pragma once

// Moves the game's window, of width x height pixels inside its frame, to the middle of the X
// desktop's work area, with its frame. Through the window manager where one runs (which alone
// knows the frame), directly where none does. Nothing where the display is not X11. Serves
// every window the game shows: after Alt+Enter out of the whole screen, and a window at start.
void centreWindowInWorkArea(int width, int height);
