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
