#include "desktop/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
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

} // namespace

// The end pause reads no events, so nothing meets a closed connection there. This asks the
// system whether the X server has hung up, without reading: Xlib itself would read nothing
// while events wait in its queue, and must hand none to SDL here.
void checkDisplayConnection() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    pollfd connection{ConnectionNumber(info.info.x11.display), POLLRDHUP, 0};
    if (poll(&connection, 1, 0) == 1 && (connection.revents & (POLLHUP | POLLRDHUP | POLLERR))) {
        endOnLostDisplay(info.info.x11.display);
    }
}

void guardDisplayConnection() {
    XSetIOErrorHandler(endOnLostDisplay);
}
