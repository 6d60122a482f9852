#pragma once

// Whether a boolean setting of the SDL 1.2 layer (SDL12COMPAT_...) is on, read as the layer
// reads it: a number at its start other than 0 ("1", " 2", "-1"); "true", "" or "0" are off.
// Unset (null) is off.
bool compatSettingOn(const char* value);
