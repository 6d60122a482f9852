#pragma once

#include <SDL.h>

// A window or the whole screen. The player chooses at start (--window) and may switch at any
// moment with Alt+Enter; every later opening of the display keeps the current choice.
enum class DisplayMode { fullScreen, window };

void chooseDisplayMode(DisplayMode mode);
DisplayMode currentDisplayMode();

// The flags openDisplay gives SDL_SetVideoMode for the mode.
Uint32 videoModeFlags(DisplayMode mode);

// Before a window is opened: asks SDL to scale it to fit the desktop, unless the player chose a
// scale of their own. Gives the scale that is then in force.
double prepareWindowScale();

// Right after SDL has started its video, before the first mode is set: on SDL's software path
// and a screen too large for smooth scaling (needsNearestScaling), restarts the video with
// nearest-pixel scaling, which the SDL 1.2 layer reads only as its video starts. The player's
// own SDL12COMPAT_SCALE_METHOD always holds.
void prepareScaleMethod();

// Switches the open display between a window and the whole screen in place, so that every
// screen goes on drawing on the surface it holds, and fits a window to the desktop. Where the
// switch fails, the mode stays.
void toggleDisplayMode();

// Told the window's size inside its frame when the first window opens and whenever Alt+Enter
// leaves the whole screen, so that it can place the window on the desktop; the binding's set-up
// gives it. Null: where the system puts it.
void setWindowPlacer(void (*place)(int width, int height));
// Hands the placer the window's size at the scale given; openDisplay does so for the first
// window it opens.
void placeWindow(double scale);
