#pragma once

// How much a window of the picture's size shrinks, aspect kept, so that it fits a desktop of the
// given size with room for a title bar and panels; 1 where it fits as it is.
double windowScale(int desktopWidth, int desktopHeight, int pictureWidth, int pictureHeight);
