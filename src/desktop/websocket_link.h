#pragma once

#include "net/net_link.h"

#include <string>

// The desktop's link to the other player: a WebSocket through libwebsockets, as a client of a
// relay or a desktop host, or as that host itself. One link at a time; it lives until the
// process ends or the link is closed.

// Connects to the address (docs/online-protocol.md) and joins its room as the guest. True once
// paired, with the link; false with one English line saying why not.
bool joinOnlineRoom(const std::string& address, NetLink& link, std::string& why);

// Makes a room on the relay at address, says the address to give the other player through
// announce, and waits there for them. True once paired, with the link.
bool hostOnRelay(const std::string& address, void (*announce)(const std::string& address),
                 NetLink& link, std::string& why);

// Waits on the port for one guest who knows the room token, refusing anyone else. Before it
// waits, says the address to give the other player through announce. True once paired.
bool hostOnlineRoom(int port, void (*announce)(const std::string& address), NetLink& link,
                    std::string& why);
