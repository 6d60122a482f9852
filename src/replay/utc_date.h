#pragma once

#include <ctime>
#include <string>

// A moment as a replay's date line gives it, UTC: 2026-12-31T22:42:01Z. Dates so written
// compare as text in the order of time.
std::string utcDate(std::time_t moment);
