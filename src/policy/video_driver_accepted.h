#pragma once

// Where no display can be opened, SDL 2 falls back to video drivers that show nothing, and the
// game would play on unseen for ever. Those drivers serve only when the player asks for them.

// True if driver, the name of the video driver SDL chose, shows a picture, or names one of the
// drivers in asked (the value of SDL_VIDEODRIVER, a comma-separated list, null when unset), as
// SDL compares them: case aside.
bool videoDriverAccepted(const char* driver, const char* asked);
