#pragma once

// Where no display can be opened, SDL 2 falls back to video drivers that show nothing, and the
// game would play on unseen for ever. Those drivers serve only when the player asks for them.

// Right after SDL_Init of the video: false, with SDL's error text saying that no display was
// found, when the driver SDL chose shows nothing and SDL_VIDEODRIVER did not ask for it.
bool displayFound();
