#include "board/ranked_play.h"

#include "board/board_client.h"
#include "board/ranked_binding.h"
#include "platform/console.h"
#include "policy/printable.h"

namespace {

// How much of the board's address a message shows.
constexpr std::size_t shownAddressChars = 60;

std::string board;
std::string player;

std::string shownBoard() {
    return printableExcerpt(board.c_str(), shownAddressChars);
}

std::optional<std::int32_t> seedFromBoard() {
    const SeedAnswer answer = askBoardForSeed(board);
    if (!answer.ok) {
        writeStandardError("sternregen: the board " + shownBoard() + " gave no seed (" +
                           answer.reason + "); this game is not ranked\n");
        return std::nullopt;
    }
    return answer.seed;
}

// One line for whatever the board made of a game.
int sayWhatTheBoardSaid(const SubmitAnswer& answer, const char* what) {
    if (!answer.ranked) {
        writeStandardError(std::string("sternregen: the board refused ") + what + ": " +
                           answer.reason + "\n");
        return 1;
    }
    writeStandardError(std::string("sternregen: the board took ") + what + ": place " +
                       std::to_string(answer.place) + " with " + std::to_string(answer.score) +
                       " points\n");
    return 0;
}

} // namespace

void startRankedPlay(const std::string& boardUrl, const std::string& name) {
    board = boardUrl;
    player = name;
    startRanking(RankedSetup{seedFromBoard});
}

void submitIfRanked(const Replay& replay) {
    if (!rankedSeed()) {
        return;
    }
    sayWhatTheBoardSaid(submitToBoard(board, player, encodeReplay(replay), true), "the game");
}

int submitKept(const std::string& boardUrl, const std::string& name, const Replay& replay) {
    board = boardUrl;
    return sayWhatTheBoardSaid(submitToBoard(board, name, encodeReplay(replay), false),
                               "the kept game");
}
