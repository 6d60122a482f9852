/*
 * Parses a decimal number within bounds, leaving value untouched on failure.
 */
#include "policy/whole_number.h"

#include <cerrno>
#include <cstdlib>

bool wholeNumber(const char* text, long low, long high, long& value) {
    // strtol itself would skip leading spaces and accept a sign.
    if (text == nullptr || *text < '0' || *text > '9') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (*end != '\0' || errno != 0 || number < low || number > high) {
        return false;
    }
    value = number;
    return true;
}
