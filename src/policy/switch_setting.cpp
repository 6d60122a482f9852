/*
 * Reads on-off settings by exact text, differing in what an unset variable gives.
 */
#include "policy/switch_setting.h"

#include <cstring>

bool onUnlessZero(const char* value) {
    return value == nullptr || std::strcmp(value, "0") != 0;
}

bool onOnlyAtOne(const char* value) {
    return value != nullptr && std::strcmp(value, "1") == 0;
}
