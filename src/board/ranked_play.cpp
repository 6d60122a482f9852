/*
 * Ties the ranked binding to the board's calls for a whole run. startRankedPlay stores the address
 * and name, then installs seedFromBoard, which fetches a seed and its ticket as each single-player
 * game begins. submitIfRanked sends that ticket back with the replay, so it must run before the
 * binding clears the seed at the game's end.
 */
#include "board/ranked_play.h"

#include "board/board_client.h"
#include "board/ranked_binding.h"
#include "platform/console.h"
#include "policy/printable.h"

namespace {

std::string board;
std::string player;
std::string seedId; // the ticket of the ranked game running now

std::optional<std::int32_t> seedFromBoard() {
    const SeedAnswer answer = askBoardForSeed(board);
    // Stored before the check, so a failed request also replaces the previous game's ticket.
    seedId = answer.id;
    if (!answer.ok) {
        writeStandardError("sternregen: the board " + shownValue(board.c_str()) +
                           " gave no seed (" + answer.reason + "); this game is not ranked\n");
        return std::nullopt;
    }
    return answer.seed;
}

} // namespace

void startRankedPlay(const std::string& boardUrl, const std::string& name) {
    board = boardUrl;
    player = name;
    startRanking(RankedSetup{seedFromBoard});
}

void submitIfRanked(const Replay& replay) {
    // Empty for unranked and two-player games, which therefore send nothing.
    if (!rankedSeed()) {
        return;
    }
    const SubmitAnswer answer = submitToBoard(board, seedId, player, encodeReplay(replay));
    if (answer.ranked) {
        writeStandardError("sternregen: the board ranked the game: place " +
                           std::to_string(answer.place) + " of " + std::to_string(answer.total) +
                           " with " + std::to_string(answer.score) + " points\n");
    } else {
        writeStandardError("sternregen: the board refused the game: " + answer.reason + "\n");
    }
}

const char* const keptGamesNotTaken =
    "a board ranks only games played against a seed it issued, since a game recorded without "
    "one may have been picked from many tries of the same random numbers; play ranked with "
    "--board URL --name NAME";
