#include "app/display_connection.h"

#include "app/termination.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

namespace {

// Xlib's own handler calls exit, whose handlers then shut SDL down, which waits on the dead
// connection for ever. Nothing is left to save, so this one ends the process without them.
int endOnLostDisplay(Display*) {
    static const char message[] = "sternregen: lost the connection to the display\n";
    const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    static_cast<void>(written);
    _exit(1);
}

// Reads what the X server has sent, without handing events to SDL, so the end pause, which
// reads no events, notices a closed connection too: Xlib reports it to endOnLostDisplay.
void checkDisplayConnection() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) == 1 && info.subsystem == SDL_SYSWM_X11) {
        XEventsQueued(info.info.x11.display, QueuedAfterReading);
    }
}

} // namespace

void guardDisplayConnection() {
    XSetIOErrorHandler(endOnLostDisplay);
    watchDisplay(checkDisplayConnection);
}
