#pragma once

// What SDL 1.2's entry wrapper does around the program's main function, for the platforms
// whose SDL has none: SDL without the parachute, SDL_Quit at exit, then SDL_main. Its result
// is not looked at; the process ends with status 0 afterwards.
void runSdlMain(int argc, char* argv[]);

// The same start and end of SDL around another program body, such as a replay.
void runSdlProgram(void (*program)());
