#include "desktop/window_placement_x11.h"

#include "policy/window_placement.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

namespace {

// A window property of 32-bit items; false where it is missing or shorter than count.
bool readCardinals(Display* display, Window window, const char* name, Atom type, long count,
                   long* values) {
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, count, False,
                           type, &actualType, &format, &items, &left, &data);
    const bool complete = status == Success && data != nullptr && format == 32 &&
                          items >= static_cast<unsigned long>(count);
    if (complete) {
        // Xlib hands 32-bit items as longs.
        std::memcpy(values, data, sizeof(long) * static_cast<std::size_t>(count));
    }
    if (data != nullptr) {
        XFree(data);
    }
    return complete;
}

// The work area of the current desktop, or the whole screen where the window manager gives none.
WorkArea workArea(Display* display, Window root) {
    long desktop = 0;
    readCardinals(display, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL, 1, &desktop);
    long areas[4 * 32] = {};
    const long wanted = 4 * (desktop + 1);
    if (desktop >= 0 && desktop < 32 &&
        readCardinals(display, root, "_NET_WORKAREA", XA_CARDINAL, wanted, areas)) {
        const long* area = areas + 4 * desktop;
        if (area[2] > 0 && area[3] > 0) {
            return WorkArea{static_cast<int>(area[0]), static_cast<int>(area[1]),
                            static_cast<int>(area[2]), static_cast<int>(area[3])};
        }
    }
    XWindowAttributes screen{};
    XGetWindowAttributes(display, root, &screen);
    return WorkArea{0, 0, screen.width, screen.height};
}

bool windowManagerRuns(Display* display, Window root) {
    long check = 0;
    return readCardinals(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1, &check) &&
           check != 0;
}

} // namespace

void centreWindowInWorkArea(int width, int height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    Display* display = info.info.x11.display;
    const Window window = info.info.x11.window;
    info.info.x11.lock_func();
    const Window root = DefaultRootWindow(display);
    // The frame's sizes as the window manager gives them; none without one.
    long frame[4] = {0, 0, 0, 0}; // left, right, top, bottom
    const bool managed = windowManagerRuns(display, root);
    if (managed) {
        readCardinals(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4, frame);
    }
    const WindowSpot spot =
        centredInWorkArea(workArea(display, root), width + static_cast<int>(frame[0] + frame[1]),
                          height + static_cast<int>(frame[2] + frame[3]));
    if (managed) {
        // Asked with the top-left as the reference point, the window manager puts the frame's
        // corner there.
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = window;
        request.xclient.message_type = XInternAtom(display, "_NET_MOVERESIZE_WINDOW", False);
        request.xclient.format = 32;
        constexpr long xAndYGiven = (1L << 8) | (1L << 9);
        constexpr long fromApplication = 1L << 12;
        request.xclient.data.l[0] = NorthWestGravity | xAndYGiven | fromApplication;
        request.xclient.data.l[1] = spot.x;
        request.xclient.data.l[2] = spot.y;
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &request);
    } else {
        XMoveWindow(display, window, spot.x, spot.y);
    }
    XFlush(display);
    info.info.x11.unlock_func();
}
