#pragma once

// Writes the message and SDL's error text to standard output and ends the process with
// status 1. The only error path of the game: nothing is retried or recovered.
[[noreturn]] void fatalError(const char* message);
