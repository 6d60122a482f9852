#pragma once

#include "platform/platform.h"

// The platform layer in the browser: events and held keys from SDL's emulation, the clock
// from performance.now() less the time the page was hidden, pauses that yield to the page, and
// a flip that shows the canvas at the next animation frame the page shows (none while it is
// hidden) and then keeps the desktop's frame-rate cap. Unpaced (a fast replay), a frame waits
// for neither, and the page is yielded to every few frames.
// Sets the binding up; the record is ready for installPlatform.
Platform browserPlatform(bool unpaced);
