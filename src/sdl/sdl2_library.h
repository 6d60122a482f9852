#pragma once

// SDL 2, on which sdl12-compat runs the game on the desktop: the desktop asks it directly for
// what SDL 1.2 has no call for (the display's refresh, the screen saver, the renderer), and the
// tests and benchmarks for virtual pads, each opening it only where it is already loaded.
constexpr const char* sdl2Library = "libSDL2-2.0.so.0";
