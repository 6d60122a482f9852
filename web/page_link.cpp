#include "page_link.h"

#include "shell/online_match.h"
#include "shell/online_watch.h"
#include "shell/sdl_entry.h"

#include <emscripten.h>

#include <cstdint>
#include <string>

// Module.online (web/online.js) holds the WebSocket and a queue of the game messages that came.
// The JS compares with ==, since clang-format would split ===.
// 0 for none, 1 host, 2 guest, 3 watcher.
EM_JS(int, sternregen_online_role, (), {
    var online = Module.online;
    return !online ? 0 : online.role == 'host' ? 1 : online.role == 'guest' ? 2 : 3;
});
// 0 before the pairing (a watcher's: before the relay's watching), 1 paired or watching, 2
// closed.
EM_JS(int, sternregen_online_state, (), {
    var online = Module.online;
    if (!online || online.state == 'closed') {
        return 2;
    }
    return online.state == 'paired' || online.state == 'watching' ? 1 : 0;
});
EM_JS(int, sternregen_online_send, (const char* bytes, int size),
      { return Module.online.send(HEAPU8.slice(bytes, bytes + size)) ? 1 : 0; });
// The size of the next message that came, or -1 for none.
EM_JS(int, sternregen_online_next_size, (), {
    var next = Module.online.received[0];
    return next ? next.length : -1;
});
EM_JS(void, sternregen_online_take, (char* into),
      { HEAPU8.set(Module.online.received.shift(), into); });
EM_JS(void, sternregen_online_close, (), { Module.online.close(); });
// Gives the page its turn until a message comes, the link closes or ms have passed
// (web/online_link.js).
extern "C" void sternregen_online_wait(int ms);

namespace {

bool send(void*, const std::string& bytes) {
    return sternregen_online_send(bytes.data(), static_cast<int>(bytes.size())) == 1;
}

// Messages that came before the link closed are still handed out, in order.
Received receive(void*, std::int32_t waitMs, std::string& bytes) {
    const double until = emscripten_get_now() + waitMs;
    for (;;) {
        const int size = sternregen_online_next_size();
        if (size >= 0) {
            bytes.resize(static_cast<std::size_t>(size));
            sternregen_online_take(bytes.data());
            return Received::message;
        }
        if (sternregen_online_state() == 2) {
            return Received::closed;
        }
        const double now = emscripten_get_now();
        if (now >= until) {
            return Received::nothing;
        }
        // The page's messages come only while the program gives the browser its turn.
        sternregen_online_wait(static_cast<int>(until - now) + 1);
    }
}

void close(void*) {
    sternregen_online_close();
}

// Until the other player comes, or the relay lets a watcher watch (or the link closes first,
// and the page's panel says why).
bool waitForPairing() {
    for (;;) {
        switch (sternregen_online_state()) {
        case 1:
            return true;
        case 2:
            return false;
        default:
            sternregen_online_wait(1000);
        }
    }
}

Role role = Role::host;
int meetingStatus = 0;

void playMeeting() {
    meetingStatus = playOnline(pageLink(), role);
}

void watchMeeting() {
    meetingStatus = watchOnline(pageLink());
}

} // namespace

bool playPageOnline(int& status) {
    const int asked = sternregen_online_role();
    if (asked == 0 || asked == 3) {
        return false;
    }
    // No meeting (a room that is gone or full, a server that refused): the panel says why, and
    // the page is the game at one keyboard.
    if (!waitForPairing()) {
        return false;
    }
    role = asked == 1 ? Role::host : Role::guest;
    runSdlProgram(playMeeting);
    status = meetingStatus;
    return true;
}

NetLink pageLink() {
    return NetLink{nullptr, send, receive, close};
}

bool watchPageOnline(int& status) {
    if (sternregen_online_role() != 3 || !waitForPairing()) {
        return false;
    }
    runSdlProgram(watchMeeting);
    status = meetingStatus;
    return true;
}
