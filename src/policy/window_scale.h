#pragma once

// How much a window of the picture's size shrinks, aspect kept, so that it fits a desktop of the
// given size with room for a title bar and panels; 1 where it fits as it is.
double windowScale(int desktopWidth, int desktopHeight, int pictureWidth, int pictureHeight);

// Whether the picture scaled to fill a screen of the given size must take the nearest source
// pixel on SDL's software path: its smooth (bilinear) scaling costs some 5 ns a screen pixel on
// one core, which holds 60 frames a second up to 1920 x 1200 pixels and no further.
bool needsNearestScaling(int desktopWidth, int desktopHeight);
