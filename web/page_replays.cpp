/*
 * Fills the page's lists with the kept games, shows a replay the page asked for, and sets up the
 * keeping of new ones. The page's wishes come in through environment variables, and results go
 * back through Module.replays; a page without that object gets none. The callback given to the
 * keeping runs the whole listing again, so the lists are read afresh from the folder.
 */
#include "page_replays.h"

#include "platform/console.h"
#include "policy/switch_setting.h"
#include "replay/kept_games.h"
#include "shell/game_keeping.h"
#include "shell/replay_command.h"

#include <emscripten.h>

#include <cstdlib>

// Writes the kept games through to the browser's storage.
EM_JS(void, sternregen_games_kept, (), {
    if (Module.replays)
        Module.replays.gamesKept();
});
// One kept game for the page's lists (matches: 0 the best, 1 the matches), in the list's order;
// then the lists are shown.
EM_JS(void, sternregen_list_kept_game,
      (int matches, const char* name, int score1, int score2, int winner, const char* date,
       int lengthMs),
      {
          if (Module.replays)
              Module.replays.add(matches, UTF8ToString(name), score1, score2, winner,
                                 UTF8ToString(date), lengthMs);
      });
EM_JS(void, sternregen_kept_games_listed, (), {
    if (Module.replays)
        Module.replays.show();
});

namespace {

std::string keptFolder() {
    return keptGamesFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

void listGames(int matches, const std::vector<KeptGame>& games) {
    for (std::size_t i = 0; i < games.size() && i < keptPerList; ++i) {
        const Replay& replay = games[i].replay;
        // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is the
        // name; "a/b" gives "b".
        const std::string name = games[i].path.substr(games[i].path.rfind('/') + 1);
        sternregen_list_kept_game(matches, name.c_str(), replay.outcome.score1,
                                  replay.outcome.score2, replay.outcome.winner, replay.date.c_str(),
                                  replay.lengthMs);
    }
}

void gamesKept() {
    sternregen_games_kept();
    listKeptGames();
}

// Null when the variable is unset or empty.
const char* askedReplay() {
    const char* path = std::getenv("STERNREGEN_REPLAY");
    return path != nullptr && path[0] != '\0' ? path : nullptr;
}

} // namespace

void listKeptGames() {
    std::string skipped;
    const KeptLists lists = readKeptGames(keptFolder(), skipped);
    writeStandardError(skipped);
    listGames(0, lists.best);
    listGames(1, lists.matches);
    sternregen_kept_games_listed();
}

bool pageReplayFast() {
    // The fast switch counts only beside a named replay, so an ordinary game stays paced.
    return askedReplay() != nullptr && onOnlyAtOne(std::getenv("STERNREGEN_REPLAY_FAST"));
}

bool showPageReplay(int& status) {
    const char* path = askedReplay();
    if (path == nullptr) {
        return false;
    }
    Replay replayToShow;
    if (!loadReplay(path, keptFolder(), replayToShow)) {
        // A failed load still gives true, so main ends with status 1 instead of starting a game.
        status = 1;
        return true;
    }
    status = showReplay(replayToShow, pageReplayFast());
    return true;
}

void keepPageGames(void (*sendGame)(const Replay& replay)) {
    KeepingSetup keeping{"", keptFolder(), STERNREGEN_VERSION, "browser", gamesKept};
    if (!onUnlessZero(std::getenv("STERNREGEN_KEEP"))) {
        // Only the folder and the callback are cleared; sendGame is set below whatever the switch
        // says.
        keeping.keptFolder.clear();
        keeping.afterEachGame = nullptr;
    }
    keeping.sendGame = sendGame;
    startKeepingGames(keeping);
}
