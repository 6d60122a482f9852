#pragma once

// Writes the message and SDL's error text to standard output and ends the process with
// status 1. The only error path of the game: nothing is retried or recovered.
[[noreturn]] void fatalError(const char* message);
// The same with a reason of the game's own in place of SDL's error text.
[[noreturn]] void fatalError(const char* message, const char* reason);
