#pragma once

// Where a window goes on the desktop: centred in the work area (the screen less its panels),
// frame and all. A window larger than the work area keeps its top-left corner inside it, so its
// title bar stays where the player can reach it.
struct WorkArea {
    int x;
    int y;
    int width;
    int height;
};

struct WindowSpot {
    int x; // the outer frame's top-left corner
    int y;
};

// outerWidth and outerHeight: the window with its frame.
WindowSpot centredInWorkArea(const WorkArea& area, int outerWidth, int outerHeight);
