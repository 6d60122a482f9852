/*
 * Checks how address text is split into TLS flag, host, port, path and room code, and how a relay
 * address is turned back into a link to join or watch. Tables of AddressCase run through
 * expectParsed, and pairs of text and reason run through expectRefused. Both helpers take the
 * parser as a function pointer, so the join and watch tests share them. Further tests feed the
 * links that were built back into the parsers, so both directions have to agree on the format.
 */
#include "policy/online_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct AddressCase {
    const char* text;
    bool tls;
    const char* host;
    int port;
    const char* path;
    const char* room;
};

// The address parse gives for each case is the one the case names.
void expectParsed(bool (*parse)(const std::string&, JoinAddress&, std::string&),
                  const AddressCase& c) {
    // A fresh address for each case keeps a field the parser forgot to set from passing on a value
    // left by the case before.
    JoinAddress address;
    std::string why;
    // A fatal failure here leaves only this helper: the fields of a refused address are not
    // compared, but the caller's loop goes on to the next case.
    ASSERT_TRUE(parse(c.text, address, why)) << c.text << ": " << why;
    EXPECT_EQ(address.tls, c.tls) << c.text;
    EXPECT_EQ(address.host, c.host) << c.text;
    EXPECT_EQ(address.port, c.port) << c.text;
    EXPECT_EQ(address.path, c.path) << c.text;
    EXPECT_EQ(address.room, c.room) << c.text;
}

// parse refuses the text with this reason.
void expectRefused(bool (*parse)(const std::string&, JoinAddress&, std::string&), const char* text,
                   const char* reason) {
    JoinAddress address;
    std::string why;
    EXPECT_FALSE(parse(text, address, why)) << text;
    // The whole wording is compared, so a changed message in the parser has to be changed in these
    // tables too.
    EXPECT_EQ(why, reason) << text;
}

TEST(JoinAddress, ReadsAHostsAddressAndThePagesLinkAlike) {
    // A page's link loses its own path, so /spiel/index.html becomes /relay, while a ws or wss
    // address keeps the path it gives and gets /relay only when it has none. Without a port, https
    // and wss mean 443. The host of [::1] is stored without its brackets, and k7mq2x comes out in
    // capitals.
    const AddressCase cases[] = {
        {"ws://192.168.1.20:47500/relay?room=K7MQ2X4TZA", false, "192.168.1.20", 47500, "/relay",
         "K7MQ2X4TZA"},
        {"http://192.168.1.20:8080/?room=k7mq2x", false, "192.168.1.20", 8080, "/relay", "K7MQ2X"},
        {"https://play.example/spiel/index.html?x=1&room=ABCD#top", true, "play.example", 443,
         "/relay", "ABCD"},
        {"http://localhost:8080/#room=WXYZ", false, "localhost", 8080, "/relay", "WXYZ"},
        {"ws://[::1]:9000?room=ABCD", false, "::1", 9000, "/relay", "ABCD"},
        {"wss://relay.example/games/relay?room=ABCDEF", true, "relay.example", 443, "/games/relay",
         "ABCDEF"},
    };
    for (const AddressCase& c : cases) {
        expectParsed(parseJoinAddress, c);
    }
}

TEST(JoinAddress, RefusesWhatNamesNoRoomToJoinSayingWhy) {
    // Port 0 and 99999 lie just outside and far outside the range, and 8x must not be read as 8.
    // AB0D has a good length but a digit outside the alphabet; ABC has good letters but is one too
    // short.
    const std::pair<const char*, const char*> cases[] = {
        {"192.168.1.20:47500", "it does not begin with ws://, wss://, http:// or https://"},
        {"ftp://a/?room=ABCD", "it does not begin with ws://, wss://, http:// or https://"},
        {"ws://:80/?room=ABCD", "it names no host"},
        {"ws://user@host/?room=ABCD", "it names no host"},
        {"ws://host:0/?room=ABCD", "its port is not a number from 1 to 65535"},
        {"ws://host:99999/?room=ABCD", "its port is not a number from 1 to 65535"},
        {"ws://host:8x/?room=ABCD", "its port is not a number from 1 to 65535"},
        {"ws://host/relay", "it names no room (?room=CODE)"},
        {"ws://host/?room=AB0D",
         "its room code is not 4 to 16 letters and digits of 23456789ABCDEFGHJKMNPQRSTUVWXYZ"},
        {"ws://host/?room=ABC",
         "its room code is not 4 to 16 letters and digits of 23456789ABCDEFGHJKMNPQRSTUVWXYZ"},
    };
    for (const auto& [text, reason] : cases) {
        expectRefused(parseJoinAddress, text, reason);
    }
}

TEST(RelayAddress, NamesWhereToMakeARoomAndWhatToGiveTheOtherPlayer) {
    JoinAddress relay;
    std::string why;
    ASSERT_TRUE(parseRelayAddress("http://192.168.1.20:8080/", relay, why)) << why;
    EXPECT_EQ(relay.path, "/relay");
    // The link leads to the page at / although the parsed path is /relay; the ws address below
    // keeps /relay in its link. The form of the link therefore depends on the scheme that was
    // read, not on the path alone.
    EXPECT_EQ(roomAddress(relay, "K7MQ2X"), "http://192.168.1.20:8080/?room=K7MQ2X");
    ASSERT_TRUE(parseRelayAddress("wss://relay.example/games/relay", relay, why)) << why;
    // The port is written out even though the text that was parsed left it to the default.
    EXPECT_EQ(roomAddress(relay, "K7MQ2X"), "wss://relay.example:443/games/relay?room=K7MQ2X");
    // The same object still holds /games/relay from the parse before, so the parser has to set the
    // default path itself, not merely leave it alone.
    ASSERT_TRUE(parseRelayAddress("ws://[::1]:9000", relay, why)) << why;
    EXPECT_EQ(roomAddress(relay, "ABCD"), "ws://[::1]:9000/relay?room=ABCD");
    // What roomAddress gives is an address to join.
    JoinAddress joined;
    ASSERT_TRUE(parseJoinAddress(roomAddress(relay, "ABCD"), joined, why)) << why;
    EXPECT_EQ(joined.room, "ABCD");
    for (const char* named : {"http://host/?room=ABCD", "http://host/?watch=ABCD"}) {
        EXPECT_FALSE(parseRelayAddress(named, relay, why)) << named;
        EXPECT_EQ(why, "it names a room already: --join or --watch it") << named;
    }
}

TEST(WatchAddress, TakesEveryAddressToJoinAndTheLinkToWatch) {
    const AddressCase cases[] = {
        {"http://192.168.1.20:8080/?watch=k7mq2x", false, "192.168.1.20", 8080, "/relay", "K7MQ2X"},
        {"https://play.example/?x=1&watch=ABCD#top", true, "play.example", 443, "/relay", "ABCD"},
        {"http://localhost:8080/#watch=WXYZ", false, "localhost", 8080, "/relay", "WXYZ"},
        {"ws://[::1]:9000/games/relay?watch=ABCD", false, "::1", 9000, "/games/relay", "ABCD"},
        {"ws://192.168.1.20:47500/relay?room=K7MQ2X4TZA", false, "192.168.1.20", 47500, "/relay",
         "K7MQ2X4TZA"},
        {"http://localhost:8080/#room=WXYZ", false, "localhost", 8080, "/relay", "WXYZ"},
    };
    for (const AddressCase& c : cases) {
        expectParsed(parseWatchAddress, c);
    }
    // An empty code counts as no room at all, not as a malformed one, and the reason here names
    // both parameters.
    const std::pair<const char*, const char*> refused[] = {
        {"http://host/?watch=", "it names no room (?room=CODE or ?watch=CODE)"},
        {"http://host/?watch=AB0D",
         "its room code is not 4 to 16 letters and digits of 23456789ABCDEFGHJKMNPQRSTUVWXYZ"},
    };
    for (const auto& [text, reason] : refused) {
        expectRefused(parseWatchAddress, text, reason);
    }
    // The link to watch is no address to play at.
    JoinAddress address;
    std::string why;
    EXPECT_FALSE(parseJoinAddress("http://host/?watch=ABCD", address, why));
    EXPECT_EQ(why, "it names no room (?room=CODE)");
}

TEST(WatchAddress, IsWhatARelaysRoomGivesToWatchIt) {
    JoinAddress relay;
    std::string why;
    ASSERT_TRUE(parseRelayAddress("http://192.168.1.20:8080/", relay, why)) << why;
    EXPECT_EQ(watchAddress(relay, "K7MQ2X"), "http://192.168.1.20:8080/?watch=K7MQ2X");
    ASSERT_TRUE(parseRelayAddress("wss://relay.example/games/relay", relay, why)) << why;
    EXPECT_EQ(watchAddress(relay, "K7MQ2X"), "wss://relay.example:443/games/relay?watch=K7MQ2X");
    JoinAddress watched;
    // The wss relay is used for the way back because its path is not the default, so a path lost
    // on the way would show below.
    ASSERT_TRUE(parseWatchAddress(watchAddress(relay, "K7MQ2X"), watched, why)) << why;
    EXPECT_EQ(watched.room, "K7MQ2X");
    EXPECT_EQ(watched.path, "/games/relay");
}

TEST(RoomCode, TakesOnlyLettersAndDigitsThatCannotBeMistaken) {
    EXPECT_EQ(normalisedRoomCode("k7mq2x"), "K7MQ2X");
    for (const char* code :
         {"ABC", "ABCDEFGHJKMNPQRST", "ABCO", "ABC1", "ABCI", "ABCL", "AB D", "ABC\xC4"}) {
        EXPECT_EQ(normalisedRoomCode(code), "") << code;
    }
}

} // namespace
