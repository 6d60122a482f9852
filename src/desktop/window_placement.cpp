#include "desktop/window_placement.h"

#include "draw/display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// How many checks a window manager gets to frame the window: about two seconds of frames.
constexpr int checksForTheFrame = 120;

int changesSeen = 0;
int checksLeft = 0;
bool wasFullScreen = false;
bool leftFullScreen = false;

bool hasProperty(Display* display, Window window, const char* name, long count, long* values) {
    const Atom property = XInternAtom(display, name, True);
    if (property == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(display, window, property, 0, count, False, AnyPropertyType, &type,
                           &format, &items, &after, &data) == Success &&
        format == 32 && items == static_cast<unsigned long>(count);
    if (found && values != nullptr) {
        for (long i = 0; i < count; ++i) {
            values[i] = reinterpret_cast<long*>(data)[i];
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

// True when done: the frame centred, or nothing to centre. Back from the whole screen the
// window is centred wherever SDL put it.
bool centreFrame(bool anywhere) {
    SDL_Surface* screen = SDL_GetVideoSurface();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (screen == nullptr || (screen->flags & SDL_FULLSCREEN) != 0 || SDL_GetWMInfo(&info) != 1 ||
        info.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    Display* display = info.info.x11.display;
    const Window window = info.info.x11.window;
    XWindowAttributes attributes;
    if (window == None || XGetWindowAttributes(display, window, &attributes) == 0 ||
        !hasProperty(display, attributes.root, "_NET_SUPPORTING_WM_CHECK", 1, nullptr)) {
        return true;
    }
    long extents[4]; // left, right, top, bottom
    if (!hasProperty(display, window, "_NET_FRAME_EXTENTS", 4, extents)) {
        return false; // not framed yet
    }
    XWindowAttributes root;
    XGetWindowAttributes(display, attributes.root, &root);
    // Only from where SDL put it, its frame's corner where the picture would be centred: a
    // window that the player has moved stays where it is.
    int x = 0;
    int y = 0;
    Window child = None;
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    const long dx = x - extents[0] - (root.width - attributes.width) / 2;
    const long dy = y - extents[2] - (root.height - attributes.height) / 2;
    if (!anywhere && (dx < -1 || dx > 1 || dy < -1 || dy > 1)) {
        return true;
    }
    const long frameWidth = attributes.width + extents[0] + extents[1];
    const long frameHeight = attributes.height + extents[2] + extents[3];
    // With the usual north-west gravity the position asked for is the frame's corner.
    XMoveWindow(display, window, static_cast<int>((root.width - frameWidth) / 2),
                static_cast<int>((root.height - frameHeight) / 2));
    XFlush(display);
    return true;
}

} // namespace

void centreNewWindowFrame() {
    if (displayChangesByGame() != changesSeen) {
        changesSeen = displayChangesByGame();
        checksLeft = checksForTheFrame;
        const SDL_Surface* screen = SDL_GetVideoSurface();
        const bool fullScreen = screen != nullptr && (screen->flags & SDL_FULLSCREEN) != 0;
        leftFullScreen = wasFullScreen && !fullScreen;
        wasFullScreen = fullScreen;
    }
    if (checksLeft > 0) {
        --checksLeft;
        if (centreFrame(leftFullScreen)) {
            checksLeft = 0;
        }
    }
}
