/*
 * Asks stat, which follows links, so a link to a regular file passes.
 */
#include "draw/data_file.h"

#include <sys/stat.h>

std::string notRegularFileReason(const char* path) {
    struct stat status {};
    if (stat(path, &status) != 0 || S_ISREG(status.st_mode)) {
        return "";
    }
    return std::string(path) + " is not a regular file";
}
