#pragma once

// The desktop's screen saver: allowed in the menu, held off while a game runs. SDL 1.2 has no
// call for it; sdl12-compat hands the display to SDL 2, whose calls switch it at any moment.
// The classic SDL 1.2 decides once, when its video starts, and keeps that.
// Call it before SDL_Init. A player's own SDL_VIDEO_ALLOW_SCREENSAVER holds for the whole run.
void takeOverScreenSaver();
