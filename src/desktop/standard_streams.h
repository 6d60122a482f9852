#pragma once

// At start, any of standard input, output and error that is closed is opened on /dev/null, so
// that no file the game or a library opens later (the display's connection) takes its number
// and receives what is meant for the player. Output and error are opened read-only there: a
// write to a stream that was closed still fails, and the game tells it as before.
void takeClosedStandardStreams();

// Writes text (the help or the version) to standard output. Gives the exit status: 0, or 1
// with a line on standard error where the text could not be written.
int writeInformation(const char* text);
