#pragma once

#include <string>

// A data file that is there but not a regular file (a FIFO, a device, a folder) would block the
// loader or feed it without end, so it is refused before a library opens it. Gives why, or an
// empty text for a regular file and for one that is missing, whose loader says so itself.
std::string notRegularFileReason(const char* path);
