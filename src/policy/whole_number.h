#pragma once

// A whole number written as digits alone (no sign, no space), from low to high: what every
// numeric setting and option of the game takes.
bool wholeNumber(const char* text, long low, long high, long& value);
