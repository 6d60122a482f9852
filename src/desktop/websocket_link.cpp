#include "desktop/websocket_link.h"

#include "policy/online_address.h"

#include <libwebsockets.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <iostream>
#include <random>
#include <thread>
#include <vector>

// libwebsockets rather than Boost.Beast: it is one C library, client and server alike, that
// Debian keeps and that reports errors by return value (the game has no exceptions), with its
// own event loop that a frame can service for a bounded time; Beast would bring Asio's
// templates, exceptions or error codes at every call, and a loop of our own around them.

namespace {

constexpr std::int32_t joinLimitMs = 10000;
constexpr std::size_t joinLineLimit = 128;
// Far more messages than a peer sends in the few seconds the game may not read them (about 62
// a second); a peer past it floods.
constexpr std::size_t inboxLimit = 4096;
// A watcher who comes late is sent what the relay kept of the match at once: up to 32,768
// messages, and what came meanwhile.
constexpr std::size_t watcherInboxLimit = 40000;

struct Connection {
    lws* wsi = nullptr;
    std::deque<std::pair<std::string, bool>> outbox; // bytes, binary
    std::string incoming;                            // a message arriving in fragments
    bool closeAfterOutbox = false;
};

struct Link {
    lws_context* context = nullptr;
    bool hosting = false;
    std::string token; // the host's
    std::string room;  // the guest's, or the one the relay made
    bool makingRoom = false;
    bool watching = false; // a watcher's link: each message comes with its sender's byte
    JoinAddress relay;
    void (*announce)(const std::string& address, const std::string& watchAddress) = nullptr;
    std::vector<Connection> connections;
    lws* peer = nullptr; // the paired connection
    bool paired = false;
    bool closed = false;
    std::string why;
    std::deque<std::string> inbox;
};

Link ws;

Connection* connectionOf(lws* wsi) {
    for (Connection& connection : ws.connections) {
        if (connection.wsi == wsi) {
            return &connection;
        }
    }
    return nullptr;
}

void queue(lws* wsi, std::string bytes, bool binary) {
    if (Connection* connection = connectionOf(wsi)) {
        connection->outbox.emplace_back(std::move(bytes), binary);
        lws_callback_on_writable(wsi);
    }
}

void refuseJoin(lws* wsi, const char* reason) {
    queue(wsi, std::string("refused ") + reason, false);
    if (Connection* connection = connectionOf(wsi)) {
        connection->closeAfterOutbox = true;
    }
}

void linkClosed(const std::string& why) {
    if (!ws.closed) {
        ws.closed = true;
        if (ws.why.empty()) {
            ws.why = why;
        }
    }
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> found;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        found.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return found;
}

// The host reads a joiner's first message as a relay would.
void hostReadsJoin(lws* wsi, const std::string& line) {
    const std::vector<std::string> w = words(line);
    if (w.size() == 4 && w[0] == "join" && w[2] == "watch") {
        // A desktop host has one room, its own match, and nothing kept for anyone to watch.
        refuseJoin(wsi, "no-room");
    } else if (w.size() != 4 || w[0] != "join" || w[2] != "guest") {
        refuseJoin(wsi, "malformed");
    } else if (w[1] != std::to_string(protocolVersion)) {
        refuseJoin(wsi, "version");
    } else if (normalisedRoomCode(w[3]) != ws.token) {
        refuseJoin(wsi, "no-room");
    } else if (ws.peer != nullptr) {
        refuseJoin(wsi, "full");
    } else {
        ws.peer = wsi;
        ws.paired = true;
        lws_set_timeout(wsi, NO_PENDING_TIMEOUT, 0);
        queue(wsi, "paired", false);
    }
}

std::string refusalLine(const std::string& reason) {
    if (reason == "version") {
        return "the other side speaks another version of the protocol";
    }
    if (reason == "no-room") {
        return "there is no such room: the code is wrong, or the room has expired";
    }
    if (reason == "full") {
        return ws.watching ? "the room has as many watchers as it may"
                           : "the room has two players already";
    }
    if (reason == "too-late") {
        return "the match has gone on longer than the relay keeps it for; try again for the "
               "next one";
    }
    return "the join was refused: " + reason;
}

// The guest reads what the relay or host answers.
void guestReadsAnswer(const std::string& line) {
    const std::vector<std::string> w = words(line);
    if (!ws.paired && w.size() == 1 && w[0] == (ws.watching ? "watching" : "paired")) {
        ws.paired = true;
    } else if (ws.makingRoom && ws.room.empty() && w.size() == 2 && w[0] == "room" &&
               !normalisedRoomCode(w[1]).empty()) {
        ws.room = normalisedRoomCode(w[1]);
        ws.announce(roomAddress(ws.relay, ws.room), watchAddress(ws.relay, ws.room));
    } else if (!ws.paired && w.size() == 2 && w[0] == "refused") {
        linkClosed(refusalLine(w[1]));
    } else if (ws.paired && w.size() == 1 && w[0] == "left") {
        linkClosed(ws.watching ? "the room is over" : "the other player's connection closed");
    } else if (ws.watching && ws.paired && w.size() == 1 && w[0] == "behind") {
        // The watcher hears of it only as a closed link: the reason is said here.
        std::cerr << "sternregen: the relay let this watcher go: it fell too far behind\n";
        linkClosed("the relay let this watcher go: it fell too far behind");
    } else {
        linkClosed("the other side answered what is no answer to a join");
    }
}

void received(lws* wsi, const void* in, std::size_t length) {
    Connection* connection = connectionOf(wsi);
    if (connection == nullptr) {
        return;
    }
    if (lws_is_first_fragment(wsi)) {
        connection->incoming.clear();
    }
    // A watcher's messages carry their sender's byte before the game's.
    const std::size_t limit = ws.watching ? maxMessageBytes + 1 : maxMessageBytes;
    if (connection->incoming.size() + length > limit) {
        // Over the limit: the link is closed rather than the message cut.
        connection->incoming.clear();
        if (wsi == ws.peer || !ws.hosting) {
            linkClosed("the other side sent a message over 1024 bytes");
        }
        connection->closeAfterOutbox = true;
        lws_callback_on_writable(wsi);
        return;
    }
    connection->incoming.append(static_cast<const char*>(in), length);
    if (!lws_is_final_fragment(wsi)) {
        return;
    }
    const bool binary = lws_frame_is_binary(wsi) != 0;
    std::string message = std::move(connection->incoming);
    connection->incoming.clear();
    const bool fromPeer = ws.hosting ? wsi == ws.peer : ws.paired;
    if (binary && fromPeer && ws.inbox.size() >= (ws.watching ? watcherInboxLimit : inboxLimit)) {
        linkClosed("the other side floods the link with messages");
        connection->closeAfterOutbox = true;
        lws_callback_on_writable(wsi);
    } else if (binary && fromPeer) {
        ws.inbox.push_back(std::move(message));
    } else if (!binary && ws.hosting && ws.peer == nullptr && message.size() <= joinLineLimit) {
        hostReadsJoin(wsi, message);
    } else if (!binary && !ws.hosting && message.size() <= joinLineLimit) {
        guestReadsAnswer(message);
    } else if (ws.hosting && wsi != ws.peer) {
        refuseJoin(wsi, ws.peer != nullptr ? "full" : "malformed");
    } else {
        linkClosed(binary ? "the other side sent a game message before the pairing"
                          : "the other side broke the protocol: a text message among the game's");
    }
}

int writeNext(lws* wsi) {
    Connection* connection = connectionOf(wsi);
    if (connection == nullptr) {
        return 0;
    }
    if (!connection->outbox.empty()) {
        const auto [bytes, binary] = connection->outbox.front();
        connection->outbox.pop_front();
        std::vector<unsigned char> buffer(LWS_PRE + bytes.size());
        std::memcpy(buffer.data() + LWS_PRE, bytes.data(), bytes.size());
        if (lws_write(wsi, buffer.data() + LWS_PRE, bytes.size(),
                      binary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT) < 0) {
            return -1;
        }
    }
    if (!connection->outbox.empty()) {
        lws_callback_on_writable(wsi);
        return 0;
    }
    return connection->closeAfterOutbox ? -1 : 0;
}

void forget(lws* wsi) {
    for (std::size_t i = 0; i < ws.connections.size(); ++i) {
        if (ws.connections[i].wsi == wsi) {
            ws.connections.erase(ws.connections.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (wsi == ws.peer || !ws.hosting) {
        ws.peer = nullptr;
        // Before the pairing nobody else was there: it was the server that went.
        linkClosed(ws.paired     ? "the connection to the other player closed"
                   : ws.watching ? "the connection closed before the room let this side watch"
                                 : "the connection closed before the other player came");
    }
}

int callback(lws* wsi, lws_callback_reasons reason, void*, void* in, std::size_t length) {
    switch (reason) {
    case LWS_CALLBACK_ESTABLISHED:
        ws.connections.push_back(Connection{wsi, {}, {}, false});
        // A joiner has this long to join; one that never does is closed.
        lws_set_timeout(wsi, PENDING_TIMEOUT_USER_OK, joinLimitMs / 1000);
        break;
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
        ws.connections.push_back(Connection{wsi, {}, {}, false});
        ws.peer = wsi;
        queue(wsi,
              "join " + std::to_string(protocolVersion) +
                  (ws.makingRoom ? std::string(" host")
                                 : (ws.watching ? " watch " : " guest ") + ws.room),
              false);
        break;
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
        linkClosed(std::string("can't connect: ") +
                   (in != nullptr ? static_cast<const char*>(in) : "no answer"));
        break;
    case LWS_CALLBACK_RECEIVE:
    case LWS_CALLBACK_CLIENT_RECEIVE:
        received(wsi, in, length);
        break;
    case LWS_CALLBACK_SERVER_WRITEABLE:
    case LWS_CALLBACK_CLIENT_WRITEABLE:
        return writeNext(wsi);
    case LWS_CALLBACK_CLOSED:
    case LWS_CALLBACK_CLIENT_CLOSED:
        forget(wsi);
        break;
    default:
        break;
    }
    return 0;
}

const lws_protocols protocols[] = {
    {"sternregen", callback, 0, maxMessageBytes + 64, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

// Services the connections until something arrives, the link closes, or waitMs have passed.
// lws's own wait in poll() ends only at its next event, not at a timer of ours (this version
// sleeps on until its own ones), so the wait is made of passes that do not block, a
// millisecond apart.
void serviceFor(std::int32_t waitMs, bool (*done)()) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // One pass at least, so that what is queued goes out.
    for (;;) {
        if (lws_service(ws.context, -1) < 0) {
            linkClosed("the connection failed");
            return;
        }
        if (done() || std::chrono::steady_clock::now() >= deadline) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool somethingArrived() {
    return !ws.inbox.empty() || ws.closed;
}

bool pairedOrClosed() {
    return ws.paired || ws.closed;
}

bool linkSend(void*, const std::string& bytes) {
    if (ws.closed || ws.peer == nullptr) {
        return false;
    }
    queue(ws.peer, bytes, true);
    // Out at once, not at the next wait: a frame that needs no wait would hold it a frame.
    serviceFor(0, [] { return true; });
    return !ws.closed;
}

Received linkReceive(void*, std::int32_t waitMs, std::string& bytes) {
    if (ws.inbox.empty() && !ws.closed) {
        serviceFor(waitMs, somethingArrived);
    }
    if (!ws.inbox.empty()) {
        bytes = std::move(ws.inbox.front());
        ws.inbox.pop_front();
        return Received::message;
    }
    return ws.closed ? Received::closed : Received::nothing;
}

void linkClose(void*) {
    if (ws.peer != nullptr && !ws.closed) {
        if (Connection* connection = connectionOf(ws.peer)) {
            connection->closeAfterOutbox = true;
            lws_callback_on_writable(ws.peer);
        }
        // What is queued (a bye) still goes out.
        serviceFor(100, [] { return ws.connections.empty(); });
    }
    ws.closed = true;
}

bool makeContext(int port) {
    lws_set_log_level(0, nullptr);
    lws_context_creation_info info;
    std::memset(&info, 0, sizeof info);
    info.port = port;
    info.protocols = protocols;
    info.gid = -1;
    info.uid = -1;
    info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
    ws.context = lws_create_context(&info);
    return ws.context != nullptr;
}

NetLink netLink() {
    return NetLink{&ws, linkSend, linkReceive, linkClose};
}

std::string randomToken() {
    std::random_device entropy;
    const std::size_t letters = std::strlen(roomCodeAlphabet);
    std::string token;
    for (int i = 0; i < hostTokenLength; ++i) {
        token.push_back(roomCodeAlphabet[entropy() % letters]);
    }
    return token;
}

// The first address of this machine that another can reach, else the loopback.
std::string ownAddress() {
    std::string found = "127.0.0.1";
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) {
        return found;
    }
    for (ifaddrs* entry = all; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        const auto* ip = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        char text[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &ip->sin_addr, text, sizeof text) != nullptr &&
            std::strncmp(text, "127.", 4) != 0) {
            found = text;
            break;
        }
    }
    freeifaddrs(all);
    return found;
}

void connectTo(const JoinAddress& where);

} // namespace

bool joinOnlineRoom(const std::string& address, NetLink& netLinkOut, std::string& why) {
    JoinAddress where;
    if (!parseJoinAddress(address, where, why)) {
        why = "can't join " + address + ": " + why;
        return false;
    }
    if (!makeContext(CONTEXT_PORT_NO_LISTEN)) {
        why = "can't join: the WebSocket library did not start";
        return false;
    }
    ws.room = where.room;
    connectTo(where);
    serviceFor(joinLimitMs, pairedOrClosed);
    if (!ws.paired || ws.closed) {
        why = "can't join " + address + ": " + (ws.closed ? ws.why : "no answer within 10 s");
        return false;
    }
    netLinkOut = netLink();
    return true;
}

bool watchOnlineRoom(const std::string& address, NetLink& netLinkOut, std::string& why) {
    JoinAddress where;
    if (!parseWatchAddress(address, where, why)) {
        why = "can't watch " + address + ": " + why;
        return false;
    }
    if (!makeContext(CONTEXT_PORT_NO_LISTEN)) {
        why = "can't watch: the WebSocket library did not start";
        return false;
    }
    ws.watching = true;
    ws.room = where.room;
    connectTo(where);
    serviceFor(joinLimitMs, pairedOrClosed);
    // A room that ends at once still leaves what came before its end to be watched.
    if (!ws.paired) {
        why = "can't watch " + address + ": " + (ws.closed ? ws.why : "no answer within 10 s");
        return false;
    }
    netLinkOut = netLink();
    return true;
}

bool hostOnRelay(const std::string& address,
                 void (*announce)(const std::string& address, const std::string& watchAddress),
                 NetLink& netLinkOut, std::string& why) {
    if (!parseRelayAddress(address, ws.relay, why)) {
        why = "can't make a room on " + address + ": " + why;
        return false;
    }
    if (!makeContext(CONTEXT_PORT_NO_LISTEN)) {
        why = "can't make a room: the WebSocket library did not start";
        return false;
    }
    ws.makingRoom = true;
    ws.announce = announce;
    connectTo(ws.relay);
    // The room is made at once; then it waits for the other player as a host does.
    serviceFor(joinLimitMs, [] { return !ws.room.empty() || ws.closed; });
    while (!ws.room.empty() && !ws.paired && !ws.closed) {
        serviceFor(1000, pairedOrClosed);
    }
    if (!ws.paired || ws.closed) {
        why = "can't make a room on " + address + ": " +
              (ws.closed ? ws.why : "no answer within 10 s");
        return false;
    }
    netLinkOut = netLink();
    return true;
}

namespace {

void connectTo(const JoinAddress& where) {
    lws_client_connect_info connect;
    std::memset(&connect, 0, sizeof connect);
    connect.context = ws.context;
    connect.address = where.host.c_str();
    connect.port = where.port;
    const std::string path = where.path + (where.room.empty() ? "" : "?room=" + where.room);
    connect.path = path.c_str();
    connect.host = where.host.c_str();
    connect.origin = where.host.c_str();
    connect.ssl_connection = where.tls ? LCCSCF_USE_SSL : 0;
    if (lws_client_connect_via_info(&connect) == nullptr && !ws.closed) {
        linkClosed("can't connect to " + where.host + ":" + std::to_string(where.port));
    }
}

} // namespace

bool hostOnlineRoom(int port, void (*announce)(const std::string& address), NetLink& netLinkOut,
                    std::string& why) {
    ws.hosting = true;
    ws.token = randomToken();
    if (!makeContext(port)) {
        why = "can't wait for a player on port " + std::to_string(port) +
              ": it is in use, or not ours to take";
        return false;
    }
    const int listening = lws_get_vhost_listen_port(lws_get_vhost_by_name(ws.context, "default"));
    announce("ws://" + ownAddress() + ":" + std::to_string(listening) + "/relay?room=" + ws.token);
    while (!ws.paired) {
        serviceFor(1000, [] { return ws.paired; });
    }
    netLinkOut = netLink();
    return true;
}
