#pragma once

#include "net/net_link.h"

// Watches the matches of a room over an open watcher link until the watcher goes back
// (Escape, 3, closing the window) or the room ends. Gives the exit status: 0 once it
// watched, 1 when watching could not begin (the reason is one line on standard error).
// Runs inside the program's SDL (runSdlProgram), as the page's entry calls it.
int watchOnline(const NetLink& link);

// The same with SDL started around it: the desktop's.
int runWatch(const NetLink& link);
