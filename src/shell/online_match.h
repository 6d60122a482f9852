#pragma once

#include "net/net_link.h"
#include "net/wire.h"

// A meeting with another player over an open link: the check that both games can play one
// match, the input delay, then matches, each with the screen after it on which both may ask
// for another. Every match is started and kept as one at a single keyboard is. Gives the exit
// status: 0 once a player went back, 1 when the meeting could not begin (the reason is one
// line on standard error). Runs inside the program's SDL (runSdlProgram), as the page's entry
// calls it.
int playOnline(const NetLink& link, Role role);

// The same with SDL started around it as for the program, as showReplay does: the desktop's.
int runOnline(const NetLink& link, Role role);
