#pragma once

#include "net/net_link.h"

// The page's link to the other player: the WebSocket that web/online.js opened to the relay on
// the page's own server, after its join. The page's JS makes or joins the room and reads the
// relay's own messages; this link carries the game messages whole, both ways.

enum class PageRole { none, host, guest };

// What the page's address asked for: a room to make (host), one to join (guest), or none.
PageRole pageRole();

// Waits, yielding to the page, until the other player is in the room; false once the link
// closed first (the page shows why).
bool waitForPairing();

// The link to hand to the net binding. Its receive yields to the page while it waits.
NetLink pageLink();
