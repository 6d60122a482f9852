#pragma once

#include "policy/gamepad.h"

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
