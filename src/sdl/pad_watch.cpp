#include "sdl/pad_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

int watch = -1;

// The kernel's names for the devices SDL reads pads from.
bool isPadDeviceName(const char* name) {
    return std::strncmp(name, "event", 5) == 0 || std::strncmp(name, "js", 2) == 0;
}

} // namespace

bool watchPadFolder(const char* folder) {
    if (watch >= 0) {
        close(watch);
    }
    watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0) {
        return false;
    }
    // A node appears before udev gives it the permissions that let the player's programs open
    // it: the change of its attributes says it is ready.
    if (inotify_add_watch(watch, folder, IN_CREATE | IN_MOVED_TO | IN_ATTRIB) < 0) {
        close(watch);
        watch = -1;
        return false;
    }
    return true;
}

bool padDeviceAppeared() {
    if (watch < 0) {
        return false;
    }
    bool appeared = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = read(watch, buffer, sizeof buffer);
        if (length <= 0) {
            return appeared;
        }
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events lost to a full queue may have been anything.
            appeared = appeared || (event->mask & IN_Q_OVERFLOW) != 0 ||
                       (event->len > 0 && isPadDeviceName(event->name));
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}
