/*
 * Writes strings to the standard streams; only the write to standard output reports failure, a
 * failed flush included.
 */
#include "platform/console.h"

#include <cstdio>

bool writeStandardOutput(const std::string& text) {
    std::clearerr(stdout);
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::fflush(stdout) == 0;
}

void writeStandardError(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}
