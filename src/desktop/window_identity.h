#pragma once

// Gives the window the game's name as its title, the ship as its icon, and the desktop entry's
// id as its class (X11) and app id (Wayland), so that task bars name it and group it with its
// menu entry. Call it before SDL_Init: the class is set at once, since SDL reads it as its video
// starts; title and icon follow when the display is first opened. Without the ship's image the
// window keeps SDL's own icon.
void nameWindow();
