#pragma once

#include <cstdint>

// What ends the program from outside while a screen runs: SIGTERM, SIGINT or SIGHUP, and on
// the desktop the display going away. The SDL binding looks at every frame and between the
// short slices of its sleeps, so each ends the program within a frame, the end pause included.

// Notes SIGTERM, SIGINT and SIGHUP for endIfTerminated instead of letting SDL turn them into
// quit requests, which would end only a running game. A signal that the parent left ignored
// (nohup, a background job) stays ignored. The desktop calls it once the display is open:
// before, the default action ends the game with nothing to undo, even in a load that blocks.
void catchTerminationSignals();

// The desktop's test that its display is still there; it ends the process itself when not.
void watchDisplay(void (*checkDisplay)());

// Ends the process if a noted signal is pending: SDL is shut down, so a full-screen mode is
// undone, and the signal is raised again with its default action, so the parent sees the
// process killed by it, as a shell and a service manager expect.
void endIfTerminated();

// Sleeps ms milliseconds, ending the process through endIfTerminated when it is asked to end
// meanwhile.
void sleepUnlessTerminated(std::uint32_t ms);
