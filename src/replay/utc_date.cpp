/*
 * Turns a time into UTC text through gmtime_r, whatever the local zone.
 */
#include "replay/utc_date.h"

std::string utcDate(std::time_t moment) {
    std::tm parts{};
    gmtime_r(&moment, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}
