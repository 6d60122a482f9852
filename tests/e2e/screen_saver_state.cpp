// Prints the X server's screen saver state as its screen saver extension reports it: "on"
// (showing), "off" (not showing, and would start once the display is idle long enough) or
// "disabled". The extension's library is loaded as SDL loads it, so building needs no more.
// Status 77 where there is no such extension to ask.

#include <X11/Xlib.h>
#include <X11/extensions/saver.h>
#include <dlfcn.h>

#include <cstdio>

namespace {

// The start of XScreenSaverInfo, as the extension's header lays it out.
struct SaverInfo {
    Window window;
    int state;
    int kind;
    unsigned long tilOrSince;
    unsigned long idle;
    unsigned long eventMask;
};

} // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    void* library = dlopen("libXss.so.1", RTLD_LAZY);
    if (display == nullptr || library == nullptr) {
        std::fprintf(stderr, "no display or no libXss.so.1\n");
        return 77;
    }
    using Query = Bool (*)(Display*, int*, int*);
    using Alloc = SaverInfo* (*)();
    using Info = Status (*)(Display*, Drawable, SaverInfo*);
    const auto query = reinterpret_cast<Query>(dlsym(library, "XScreenSaverQueryExtension"));
    const auto alloc = reinterpret_cast<Alloc>(dlsym(library, "XScreenSaverAllocInfo"));
    const auto info = reinterpret_cast<Info>(dlsym(library, "XScreenSaverQueryInfo"));
    int firstEvent = 0;
    int firstError = 0;
    if (query == nullptr || alloc == nullptr || info == nullptr ||
        !query(display, &firstEvent, &firstError)) {
        std::fprintf(stderr, "the X server has no screen saver extension\n");
        return 77;
    }
    SaverInfo* state = alloc();
    if (state == nullptr || info(display, DefaultRootWindow(display), state) == 0) {
        return 1;
    }
    std::puts(state->state == ScreenSaverOn    ? "on"
              : state->state == ScreenSaverOff ? "off"
                                               : "disabled");
    XFree(state);
    XCloseDisplay(display);
    return 0;
}
