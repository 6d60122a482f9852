#pragma once

#include "net/net_link.h"

#include <string>

// The desktop's link to the other player: a WebSocket through libwebsockets, as a client of a
// relay or a desktop host, or as that host itself. One link at a time; it lives until the
// process ends or the link is closed.

// Connects to the address (docs/online-protocol.md) and joins its room as the guest. True once
// paired, with the link; false with one English line saying why not.
bool joinOnlineRoom(const std::string& address, NetLink& link, std::string& why);

// Connects to the address (any to join a room, or the link to watch it) and watches the room.
// True once the relay answered watching, with a link whose messages each begin with their
// sender's byte; false with one English line saying why not.
bool watchOnlineRoom(const std::string& address, NetLink& link, std::string& why);

// Makes a room on the relay at address, says the address to give the other player and the one
// to watch the room through announce, and waits there for the other player. True once paired,
// with the link.
bool hostOnRelay(const std::string& address,
                 void (*announce)(const std::string& address, const std::string& watchAddress),
                 NetLink& link, std::string& why);

// Waits on the port for one guest who knows the room token, refusing anyone else. Before it
// waits, says the address to give the other player through announce. True once paired.
bool hostOnlineRoom(int port, void (*announce)(const std::string& address), NetLink& link,
                    std::string& why);
