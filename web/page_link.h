#pragma once

#include "net/net_link.h"

// The page's link to the other player: the WebSocket that web/online.js opened to the relay on
// the page's own server, after its join. The page's JS makes, joins or watches the room and
// reads the relay's own messages; this link carries the game messages whole, both ways (a
// watcher's only from the relay, each with its sender's byte before it).

// When the page's address makes or joins a room (?room=new or ?room=CODE): waits, yielding
// to the page, for the other player, then plays the online meeting through the page's link,
// and gives true with the program's status. False for a page without a room, and for one
// whose room could not be met: that page plays at one keyboard.
bool playPageOnline(int& status);

// The same for a page whose address watches a room (?watch=CODE): waits for the relay to let
// it watch, then watches the room's matches. False for a page that does not watch, and for
// one that could not (the panel says why): that page plays at one keyboard.
bool watchPageOnline(int& status);

// The link to hand to the net binding. Its receive yields to the page while it waits.
NetLink pageLink();
