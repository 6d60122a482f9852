#pragma once

// The desktop's screen saver: allowed in the menu, held off while a game runs. SDL 1.2 has no
// call for it; sdl12-compat hands the display to SDL 2, whose calls switch it at any moment.
// The classic SDL 1.2 decides once, when its video starts, and keeps that.

// Call it before SDL_Init: SDL's video then starts with the screen saver allowed, and the
// switch that it gives holds it off (true) and allows it again (false), for the SDL binding's
// holdScreenSaver. A player's own SDL_VIDEO_ALLOW_SCREENSAVER holds for the whole run: then it
// changes nothing and gives null.
void (*takeOverScreenSaver())(bool hold);
