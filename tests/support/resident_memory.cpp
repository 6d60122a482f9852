#include "support/resident_memory.h"

#include <unistd.h>

#include <fstream>

std::int64_t residentBytes() {
    // statm counts pages: total program size first, then the resident part.
    std::int64_t sizePages = 0;
    std::int64_t residentPages = 0;
    std::ifstream("/proc/self/statm") >> sizePages >> residentPages;
    return residentPages * sysconf(_SC_PAGESIZE);
}
