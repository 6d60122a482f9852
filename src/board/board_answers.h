#pragma once

#include "board/http_client.h"

#include <cstdint>
#include <string>
#include <vector>

// What the board answers, read as untrusted: JSON of a bounded size whose every field is
// checked for its type and range, and whose texts are kept only when they fit a line. An
// answer that is not what the board's API promises is refused with the reason, never guessed.

struct SeedAnswer {
    bool ok = false;
    std::string id;        // the ticket the game is submitted with: 32 lower-case hex digits
    std::int32_t seed = 0; // 1 to 2^30 - 1
    std::string reason;    // otherwise
};

struct SubmitAnswer {
    bool ranked = false; // the board ranked it
    int place = 0;       // then: its place, from 1, among total entries
    int total = 0;
    std::int32_t score = 0; // the score the board's own run gave
    std::string reason;     // otherwise why not: the board's reason and code, or ours
};

struct BoardEntry {
    int place = 0;
    std::string name;
    std::int32_t score = 0;
    std::string date; // 2026-12-31T22:42:01Z
    std::int32_t lengthMs = 0;
};

struct TopAnswer {
    bool ok = false;
    std::vector<BoardEntry> entries; // best first, at most boardListLength
    std::string reason;
};

constexpr std::size_t boardListLength = 20;

SeedAnswer readSeedAnswer(const HttpAnswer& answer);
SubmitAnswer readSubmitAnswer(const HttpAnswer& answer);
TopAnswer readTopAnswer(const HttpAnswer& answer);

// The board's list beside the kept games, as --scores prints it.
std::string boardTable(const std::vector<BoardEntry>& entries);
