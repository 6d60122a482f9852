#pragma once

// A replay numbers keys as SDL 1.2 does on the desktop (SDLKey, 0 to 322), whichever build
// records or plays it; the page's SDL numbers some of them otherwise. Each build links its own
// translation.
constexpr int replayKeyCount = 323;

// The replay's number for a key of this build's table; -1 for one it has none for.
int replayKeyOf(int buildKey);
// This build's key for a replay's number; -1 for one it has none for.
int buildKeyOf(int replayKey);
