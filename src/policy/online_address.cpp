/*
 * Splits an address into scheme, host, port, path and room, and builds addresses from such parts
 * again. The three public parsers share one routine and differ in the room: required, required
 * with watch= accepted too, or forbidden. The result is gathered in a local copy and handed over
 * only on success, so a refused text leaves the caller's address as it was and sets the reason.
 */
#include "policy/online_address.h"

#include <cctype>
#include <cstring>

namespace {

constexpr std::size_t shortestCode = 4;
constexpr std::size_t longestCode = 16;

bool refuse(std::string& why, const std::string& reason) {
    why = reason;
    return false;
}

// The value of name in a query of name=value pairs joined by &; empty when it is not there.
std::string queryValue(const std::string& query, const std::string& name) {
    std::size_t at = 0;
    // The last pair has no & behind it, so end becomes the size and at = end + 1 ends the loop. An
    // empty query or a trailing & makes at equal to the size, which substr accepts as a start.
    while (at <= query.size()) {
        const std::size_t end = std::min(query.find('&', at), query.size());
        const std::string pair = query.substr(at, end - at);
        // The = is compared along with the name, so "rooms=X" does not pass for room. The first
        // match decides, even when its value is empty.
        if (pair.compare(0, name.size() + 1, name + "=") == 0) {
            return pair.substr(name.size() + 1);
        }
        at = end + 1;
    }
    return "";
}

} // namespace

const char* const roomCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";

std::string normalisedRoomCode(const std::string& code) {
    if (code.size() < shortestCode || code.size() > longestCode) {
        return "";
    }
    std::string upper;
    for (char c : code) {
        const char capital = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // strchr also finds the terminating zero of the alphabet, so a zero byte in the code has
        // to be refused on its own.
        if (capital == '\0' || std::strchr(roomCodeAlphabet, capital) == nullptr) {
            return "";
        }
        upper.push_back(capital);
    }
    return upper;
}

namespace {

enum class Names { noRoom, room, roomToWatch };

// The room's code in the query, else in the fragment; for watching, watch=CODE as well.
std::string roomCode(const std::string& query, const std::string& fragment, Names names) {
    // The name is the outer loop: a room= in the fragment wins over a watch= in the query, and for
    // the same name the query wins over the fragment. An empty value counts as absent and the
    // search goes on.
    for (const char* name : {"room", "watch"}) {
        if (names != Names::roomToWatch && std::strcmp(name, "watch") == 0) {
            continue;
        }
        for (const std::string* where : {&query, &fragment}) {
            const std::string code = queryValue(*where, name);
            if (!code.empty()) {
                return code;
            }
        }
    }
    return "";
}

bool parseAddress(const std::string& text, Names names, JoinAddress& address, std::string& why) {
    const std::size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string::npos) {
        return refuse(why, "it does not begin with ws://, wss://, http:// or https://");
    }
    const std::string scheme = text.substr(0, schemeEnd);
    JoinAddress parsed;
    bool pageLink = false;
    if (scheme == "ws" || scheme == "http") {
        parsed.tls = false;
    } else if (scheme == "wss" || scheme == "https") {
        parsed.tls = true;
    } else {
        return refuse(why, "it does not begin with ws://, wss://, http:// or https://");
    }
    pageLink = scheme == "http" || scheme == "https";
    parsed.pageLink = pageLink;
    const std::string rest = text.substr(schemeEnd + 3);
    // With none of the three characters present, find_first_of gives npos, which min turns into
    // the whole length.
    const std::size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    const std::string authority = rest.substr(0, authorityEnd);
    std::string pathAndQuery = rest.substr(authorityEnd);
    const std::size_t fragment = pathAndQuery.find('#');
    // The page's link may carry the room in its fragment as well as in its query.
    std::string fragmentText;
    // The fragment is cut off before the query is looked for, so a ? behind the # stays part of
    // the fragment.
    if (fragment != std::string::npos) {
        fragmentText = pathAndQuery.substr(fragment + 1);
        pathAndQuery.resize(fragment);
    }
    const std::size_t queryStart = pathAndQuery.find('?');
    const std::string path = pathAndQuery.substr(0, queryStart);
    const std::string query =
        queryStart == std::string::npos ? "" : pathAndQuery.substr(queryStart + 1);

    const std::size_t colon = authority.rfind(':');
    const bool bracketed = !authority.empty() && authority.front() == '[';
    // An IPv6 host in brackets has colons of its own, so there the last colon starts a port only
    // right after the bracket: "[::1]:8080" has a port, "[::1]" has none.
    const bool hasPort = colon != std::string::npos && (!bracketed || authority[colon - 1] == ']');
    parsed.host = hasPort ? authority.substr(0, colon) : authority;
    // The host is kept without its brackets; addressWith puts them back.
    if (bracketed && parsed.host.size() >= 2 && parsed.host.back() == ']') {
        parsed.host = parsed.host.substr(1, parsed.host.size() - 2);
    }
    if (parsed.host.empty() || parsed.host.find_first_of("@ ") != std::string::npos) {
        return refuse(why, "it names no host");
    }
    parsed.port = parsed.tls ? 443 : 80;
    if (hasPort) {
        const std::string digits = authority.substr(colon + 1);
        // The length and digit checks come before stoi, which would throw on an empty text or a
        // number too large for int; five digits give at most 99999.
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos || std::stoi(digits) < 1 ||
            std::stoi(digits) > 65535) {
            return refuse(why, "its port is not a number from 1 to 65535");
        }
        parsed.port = std::stoi(digits);
    }
    // A page link's own path is not where the relay listens, so it gives way to /relay. A
    // WebSocket address keeps its path unless that is empty or a bare slash.
    parsed.path = pageLink || path.empty() || path == "/" ? "/relay" : path;
    if (names == Names::noRoom) {
        // Asks with roomToWatch, whatever the caller's names, so that both room= and watch= are
        // noticed.
        if (!roomCode(query, fragmentText, Names::roomToWatch).empty()) {
            return refuse(why, "it names a room already: --join or --watch it");
        }
        address = parsed;
        return true;
    }
    const std::string code = roomCode(query, fragmentText, names);
    if (code.empty()) {
        return refuse(why, names == Names::roomToWatch
                               ? "it names no room (?room=CODE or ?watch=CODE)"
                               : "it names no room (?room=CODE)");
    }
    // An empty result means a refused code, since an accepted one has at least four characters.
    parsed.room = normalisedRoomCode(code);
    if (parsed.room.empty()) {
        return refuse(why, "its room code is not 4 to 16 letters and digits of " +
                               std::string(roomCodeAlphabet));
    }
    address = parsed;
    return true;
}

} // namespace

bool parseJoinAddress(const std::string& text, JoinAddress& address, std::string& why) {
    return parseAddress(text, Names::room, address, why);
}

bool parseWatchAddress(const std::string& text, JoinAddress& address, std::string& why) {
    return parseAddress(text, Names::roomToWatch, address, why);
}

bool parseRelayAddress(const std::string& text, JoinAddress& address, std::string& why) {
    return parseAddress(text, Names::noRoom, address, why);
}

namespace {

// The port is written even when it is the scheme's default. A page link gets the path / because
// relay.path then holds the relay's path, not the page's.
std::string addressWith(const JoinAddress& relay, const std::string& query) {
    const std::string scheme =
        relay.pageLink ? (relay.tls ? "https" : "http") : (relay.tls ? "wss" : "ws");
    const bool ipv6 = relay.host.find(':') != std::string::npos;
    const std::string host = ipv6 ? "[" + relay.host + "]" : relay.host;
    const std::string path = relay.pageLink ? "/" : relay.path;
    return scheme + "://" + host + ":" + std::to_string(relay.port) + path + "?" + query;
}

} // namespace

std::string roomAddress(const JoinAddress& relay, const std::string& room) {
    return addressWith(relay, "room=" + room);
}

std::string watchAddress(const JoinAddress& relay, const std::string& room) {
    return addressWith(relay, "watch=" + room);
}
