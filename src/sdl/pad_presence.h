#pragma once

// Whether a pad that SDL 1.2 holds open is still plugged in, asked of the SDL 2 beneath
// sdl12-compat. SDL 1.2 has no call for it, and relies on a pad pulled out reading as centred:
// SDL 2 over SDL 3 (as in Debian unstable) keeps its last state instead, so a direction held
// as it was pulled out would stay held.

// Called with each list of pads SDL 1.2 has just opened (count of them, read as game
// controllers or not): notes which of SDL 2's devices each one is. Nothing where SDL 2 is not
// there, or where its devices do not match the list one for one.
void notePadList(int count, bool controllers);
// False for the pad at index of that list once SDL 2 says it is no longer attached; true
// wherever that cannot be told.
bool padStillPlugged(int index);
