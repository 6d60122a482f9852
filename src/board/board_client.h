#pragma once

#include "board/board_answers.h"

#include <string>

// The desktop's calls to the board of best scores, through libcurl. board is the address the
// player gave with --board; each call appends its own path. Nothing is sent anywhere else.

// How long a single-player game waits for its seed before it is played unranked.
constexpr long seedWaitMs = 1000;

SeedAnswer askBoardForSeed(const std::string& board);
// A finished ranked game's replay file, with the id of the seed it was played on.
SubmitAnswer submitToBoard(const std::string& board, const std::string& seedId,
                           const std::string& name, const std::string& replayBytes);
TopAnswer boardTop(const std::string& board);
