#pragma once

#include "net/net_link.h"

// The page's link to the other player: the WebSocket that web/online.js opened to the relay on
// the page's own server, after its join. The page's JS makes or joins the room and reads the
// relay's own messages; this link carries the game messages whole, both ways.

// When the page's address makes or joins a room (?room=new or ?room=CODE): waits, yielding
// to the page, for the other player, then plays the online meeting through the page's link,
// and gives true with the program's status. False for a page without a room, and for one
// whose room could not be met: that page plays at one keyboard.
bool playPageOnline(int& status);

// The link to hand to the net binding. Its receive yields to the page while it waits.
NetLink pageLink();
