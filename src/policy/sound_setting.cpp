/*
 * Reads the sound switch: only the exact text "0" means silent.
 */
#include "policy/sound_setting.h"

#include <cstring>

bool soundSetting(const char* value) {
    return value == nullptr || std::strcmp(value, "0") != 0;
}
