/*
 * Reads a setting's leading decimal number as on or off.
 */
#include "policy/compat_setting.h"

#include <cstdlib>

bool compatSettingOn(const char* value) {
    return value != nullptr && std::strtol(value, nullptr, 10) != 0;
}
