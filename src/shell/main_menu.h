#pragma once

// The program's main function under SDL 1.2's entry convention: credits, the start menu and
// its loop. Returns 0 when the player quits; the arguments are ignored. C linkage, as SDL's
// entry wrapper calls it on the platforms that have one.
extern "C" int SDL_main(int argc, char* argv[]);
