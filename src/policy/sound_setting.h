#pragma once

// The setting of STERNREGEN_SOUND: "0" starts silent, anything else or nothing with sound.
bool soundSetting(const char* value);
