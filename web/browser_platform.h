#pragma once

#include "app/platform.h"

// The platform layer in the browser: events and held keys from SDL's emulation, the clock
// from performance.now(), pauses that yield to the page, and a flip that shows the canvas at
// the next animation frame and then keeps the desktop's frame-rate cap.
const Platform& browserPlatform();
