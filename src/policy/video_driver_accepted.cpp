/*
 * Refuses the video drivers that show nothing unless the player's list names them; any other
 * driver passes without a look at the list.
 */
#include "policy/video_driver_accepted.h"

#include <cstring>
#include <strings.h>

namespace {

const char* const driversShowingNothing[] = {"offscreen", "dummy"};

bool namedIn(const char* driver, const char* list) {
    const std::size_t length = std::strlen(driver);
    for (const char* name = list; *name != '\0';) {
        const char* comma = std::strchr(name, ',');
        const std::size_t nameLength = comma ? comma - name : std::strlen(name);
        // Equal lengths are required because strncasecmp alone would let "dummy" match an entry
        // "dummyx".
        if (nameLength == length && strncasecmp(name, driver, length) == 0) {
            return true;
        }
        // Steps past the comma, or onto the closing null that ends the loop.
        name += comma ? nameLength + 1 : nameLength;
    }
    return false;
}

} // namespace

bool videoDriverAccepted(const char* driver, const char* asked) {
    for (const char* blind : driversShowingNothing) {
        if (strcasecmp(driver, blind) == 0) {
            return asked != nullptr && namedIn(driver, asked);
        }
    }
    return true;
}
