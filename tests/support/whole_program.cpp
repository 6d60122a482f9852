/*
 * Calls SDL_main in this process with cout's buffer swapped for output's, and swaps it back
 * afterwards.
 */
#include "support/whole_program.h"

#include "shell/main_menu.h"

#include <iostream>

int runWholeProgram(std::ostream& output) {
    std::streambuf* console = std::cout.rdbuf(output.rdbuf());
    char name[] = "sternregen";
    char* argv[] = {name, nullptr};
    const int status = SDL_main(1, argv);
    std::cout.rdbuf(console);
    return status;
}
