#pragma once

#include "platform/game_outcome.h"

#include <cstdint>
#include <string>
#include <vector>

// The held keys after each drain of the events, kept as the keys whose state changed since the
// drain before (the first against a table with nothing held): most frames change nothing.
struct KeyChanges {
    std::vector<std::uint16_t> counts; // how many keys changed, one count per drain
    std::vector<std::uint16_t> keys;   // those keys, numbered as in key_numbering.h, drain after
                                       // drain, ascending
};

// Everything one game read through the platform layer, one stream per kind of reading, each
// in the order the game took them.
struct Readings {
    std::vector<std::int32_t> clock;       // every clock reading, the random seed's included
    std::vector<std::uint8_t> quits;       // every drain's answer: 1 if it held a quit request
    std::vector<std::uint8_t> focusLosses; // and 1 if the player had gone elsewhere
    KeyChanges keys;                       // the table of held keys after every drain
};

struct SpriteDigest {
    std::string name; // under data/
    std::uint64_t digest;
};

// One recorded game: what is needed to play it again, and what a list of games shows of it.
struct Replay {
    std::string gameVersion;
    std::string build;         // desktop or browser
    std::string date;          // when it started, UTC: 2026-12-31T22:42:01Z
    std::int32_t lengthMs = 0; // from its first clock reading to its last
    GameOutcome outcome;       // the mode with it
    std::vector<SpriteDigest> sprites;
    Readings readings;
};

constexpr int replayFormat = 1;
// The most a replay file may hold: a day of play at 1000 frames a second and then some. A
// larger file is refused before it is read.
constexpr std::size_t largestReplayBytes = 128u * 1024 * 1024;

// The file's bytes, as docs/replay-format.md lays them out.
std::string encodeReplay(const Replay& replay);
// True with the replay filled in, or false with the reason the bytes are no replay this build
// can play. Never trusts a claimed length or count beyond the bytes that are there.
bool decodeReplay(const std::string& bytes, Replay& replay, std::string& reason);

// Every sprite a game may load, each of which a replay carries the digest of: their sizes
// decide every hit.
extern const char* const replaySpriteNames[5];
std::vector<SpriteDigest> currentSpriteDigests(const std::string& dataFolder);
// Empty when the replay's sprites are the ones in dataFolder; otherwise which one differs.
std::string spriteMismatch(const Replay& replay, const std::string& dataFolder);
