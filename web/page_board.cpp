#include "page_board.h"

#include "board/ranked_binding.h"

#include <cstdint>
#include <string>

// In board_link.js: whether the panel wants the next single-player game ranked, the seed it
// got for it (waiting for the board, at most about a second), and the finished game.
extern "C" int sternregen_board_wants_seed();
extern "C" int sternregen_board_seed(std::int32_t* seed);
extern "C" void sternregen_board_game(const char* bytes, int size);

namespace {

std::optional<std::int32_t> seedFromPanel() {
    // Asked without waiting first: a game nobody asked to rank begins as it always did.
    std::int32_t seed = 0;
    if (sternregen_board_wants_seed() == 0 || sternregen_board_seed(&seed) == 0) {
        return std::nullopt;
    }
    return seed;
}

} // namespace

void rankPageGames() {
    startRanking(RankedSetup{seedFromPanel});
}

void sendRankedPageGame(const Replay& replay) {
    if (!rankedSeed()) {
        return;
    }
    const std::string bytes = encodeReplay(replay);
    sternregen_board_game(bytes.data(), static_cast<int>(bytes.size()));
}
