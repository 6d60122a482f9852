#pragma once

#include <string>

// Where a player joins an online match, from what they were given: a WebSocket address with
// the room in its query, or the page's link (docs/online-protocol.md).

// The letters and digits of a room code: none that is easily taken for another.
extern const char* const roomCodeAlphabet;
constexpr int relayRoomCodeLength = 6;
constexpr int hostTokenLength = 10;

// The code in capitals, or empty when it is not 4 to 16 characters of the alphabet.
std::string normalisedRoomCode(const std::string& code);

struct JoinAddress {
    bool tls = false;
    std::string host;
    int port = 0;
    std::string path; // with its leading slash
    std::string room;
    bool pageLink = false; // given as the page's link (http, https)
};

// True with where to connect; false with why the text is no address to join.
bool parseJoinAddress(const std::string& text, JoinAddress& address, std::string& why);
// The same for watching a room: any address to join it, or the link to watch it, which names
// the room as watch=CODE.
bool parseWatchAddress(const std::string& text, JoinAddress& address, std::string& why);
// The same for a relay to make a room on: the address names no room (room stays empty).
bool parseRelayAddress(const std::string& text, JoinAddress& address, std::string& why);
// What to give the other player for a room made on the relay at address: the page's link for
// an http(s) address, else the WebSocket address, with the room in its query.
std::string roomAddress(const JoinAddress& relay, const std::string& room);
// What to give whoever may watch that room's matches: the same, with watch=CODE for room=CODE.
std::string watchAddress(const JoinAddress& relay, const std::string& room);
