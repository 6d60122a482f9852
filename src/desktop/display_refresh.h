#pragma once

// The refresh rate of the display, in whole hertz, as SDL 2 beneath the SDL 1.2 layer reports
// it once the display is open; 0 where it is not known (no SDL 2, or a display that says
// nothing of its rate).
int displayRefreshHz();
