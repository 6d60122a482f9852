#pragma once

#include "sdl/pad_reading.h"

#include <vector>

// The page's pads, through the Gamepad API as emscripten's SDL joystick functions show it.
void readBrowserPads(std::vector<PadState>& pads);
