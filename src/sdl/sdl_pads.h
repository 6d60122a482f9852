#pragma once

#include "policy/gamepad.h"

#include <SDL.h>

#include <vector>

// The held keys with the pads' added, for the SDL binding. Each drain of the event queue calls
// foldPadsIntoKeys once, after the last event; heldKeysWithPads gives the table it filled, which
// keeps its place for the whole program, as SDL's own does.
void foldPadsIntoKeys();
const Uint8* heldKeysWithPads();

// Fills pads with the state of every connected pad, in the order they steer.
using PadReader = void (*)(std::vector<PadState>& pads);
// The binding's set-up gives the build's reader; null: SDL's joysticks on the desktop.
void usePadReader(PadReader reader);

// Tells whether an input device has appeared since it was last asked, without waiting. The
// binding's set-up gives the desktop's watch on its device folder; null (in the browser, or
// where the folder cannot be watched): the pads are those found at the first drain.
using PadPlugWatch = bool (*)();
void usePadPlugWatch(PadPlugWatch watch);

// Whether each pad of the list is still plugged in, where SDL 1.2 cannot tell (the desktop's
// sdl/pad_presence.h): listed sees each list just taken (how many pads, read as game
// controllers or not), plugged is asked for each pad at each drain. Null members: a pad pulled
// out is read as the library reads it.
struct PadPresence {
    void (*listed)(int count, bool controllers) = nullptr;
    bool (*plugged)(int index) = nullptr;
};
void usePadPresence(PadPresence presence);

// The flip calls this before the frame cap's wait: once a device has appeared and settled, and
// no pad is held, the list of pads is taken afresh there, so that its cost falls in the time
// the frame would wait anyway and never makes the next frame late.
void scanPadsIfPlugged();

// How many times the list of pads has been taken, for the tests and the benchmark.
int padScans();
