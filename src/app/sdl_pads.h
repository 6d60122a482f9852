#pragma once

#include "app/gamepad.h"

#include <SDL.h>

#include <vector>

// The held keys with the pads' added, for the SDL binding of the platform layer. Each drain of
// the event queue calls foldPadsIntoKeys once, after the last event; heldKeysWithPads gives the
// table it filled, which keeps its place for the whole program, as SDL's own does.
void foldPadsIntoKeys();
const Uint8* heldKeysWithPads();

// Fills pads with the state of every connected pad, in the order they steer. The desktop's
// reader is in place from the start; the page brings its own.
using PadReader = void (*)(std::vector<PadState>& pads);
void setPadReader(PadReader reader);

// Tells whether an input device has appeared since it was last asked, without waiting. The
// desktop watches its device folder; without a watch (in the browser, or where the folder
// cannot be watched) the pads are those found at the first drain.
using PadPlugWatch = bool (*)();
void setPadPlugWatch(PadPlugWatch watch);

// The flip calls this before the frame cap's wait: once a device has appeared and settled, and
// no pad is held, the list of pads is taken afresh there, so that its cost falls in the time
// the frame would wait anyway and never makes the next frame late.
void scanPadsIfPlugged();

// How many times the list of pads has been taken, for the tests and the benchmark.
int padScans();
