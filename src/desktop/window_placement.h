#pragma once

// SDL centres the picture, and a window manager then hangs its frame from there: the window
// sits below the middle by its title bar. After each time the game opens or switches the
// display, this moves a framed window that is still where SDL put it, or that has just come
// back from the whole screen, so that the frame is centred on the screen. It waits
// for the window manager without blocking: call it at every drain (the SDL binding's
// checkDisplay); within about two seconds it gives up. Full screen, without a window manager
// or off X11 it does nothing.
void centreNewWindowFrame();
