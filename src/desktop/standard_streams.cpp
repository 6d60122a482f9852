/*
 * Fills closed standard descriptors, and reports whether printed text really left the process.
 */
#include "desktop/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

void takeClosedStandardStreams() {
    // Rising order matters: with 0 and 1 closed, 0 is filled first, so the next open gives 1.
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(stream, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free number is the closed stream's own.
            const int opened = open("/dev/null", O_RDONLY);
            if (opened != stream && opened >= 0) {
                close(opened);
            }
        }
    }
}

int writeInformation(const char* text) {
    // Cleared so that an older error isn't named as the cause.
    errno = 0;
    // fputs may only fill the buffer; a full disk can show first at the flush.
    if (std::fputs(text, stdout) != EOF && std::fflush(stdout) == 0) {
        return 0;
    }
    const int cause = errno;
    std::fprintf(stderr, "sternregen: cannot write to standard output: %s\n",
                 cause != 0 ? std::strerror(cause) : "write error");
    return 1;
}
