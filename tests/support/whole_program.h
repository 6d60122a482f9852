#pragma once

#include <ostream>

// Runs the program's main function as it starts with no arguments, under whatever platform the
// test has set up, with standard output going to output until it returns. Its status comes back.
int runWholeProgram(std::ostream& output);
