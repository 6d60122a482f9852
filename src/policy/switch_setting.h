#pragma once

// The game's on-off settings in the environment, each read one of two ways.
// STERNREGEN_SOUND and STERNREGEN_KEEP: on unless the value is "0" (unset, "", "1", "00": on).
bool onUnlessZero(const char* value);
// The switches of a replay (STERNREGEN_REPLAY_TRACE, the page's STERNREGEN_REPLAY_FAST): on only
// at "1".
bool onOnlyAtOne(const char* value);
