#pragma once

// What the start menu makes at start-up and keeps until the process ends: the display, the
// text library, its font and its three entries. Tests that play many games make it once, so
// that after each game these are all that is left.
struct LiveResources {
    int images;
    int fonts;
};

// Makes them and returns what is alive afterwards, the baseline a finished game goes back to.
LiveResources makeMenuResources();
