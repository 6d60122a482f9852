#pragma once

#include "replay/replay.h"

#include <string>
#include <vector>

// The best single-player games and the last matches, each kept as a replay file of its own in
// one folder, so that a game ending in one process never rewrites a file another one wrote.
constexpr std::size_t keptPerList = 10;

// $XDG_STATE_HOME/sternregen, or ~/.local/state/sternregen; empty when neither is known.
std::string keptGamesFolder(const char* xdgStateHome, const char* home);

// Why a file cannot be written at path, or an empty text when it can: path must be a regular
// file (never a FIFO, a device, a folder or a symbolic link, which writing would replace), or
// name nothing yet in a folder that is there and may be written to.
std::string unwritablePathReason(const std::string& path);

// Writes bytes to a fresh name beside path and renames it into place: a failure at any point
// leaves what path held before, and the fresh file goes again. Refused as
// unwritablePathReason says. False with the reason.
bool writeFileWhole(const std::string& path, const std::string& bytes, std::string& error);

struct KeptGame {
    std::string path;
    Replay replay;
};

struct KeptLists {
    std::vector<KeptGame> best;    // by score, then the longer game first
    std::vector<KeptGame> matches; // the latest first
};

// Every kept game in folder, ranked. A file that is no replay is skipped, with a line naming it
// and its reason added to complaints; it stays where it is.
KeptLists readKeptGames(const std::string& folder, std::string& complaints);

// Adds the game to folder, then lets go of the games that have fallen out of their list.
bool keepGame(const std::string& folder, const Replay& replay, std::string& complaints,
              std::string& error);

// A game's length and date as the lists show them: 12:05, and 2026-12-31 22:42 (UTC).
std::string lengthText(std::int32_t ms);
std::string dateText(const std::string& date);

// The lists as --scores prints them.
std::string scoreTable(const KeptLists& lists);
