#include "page_replays.h"

#include "platform/platform.h"
#include "policy/switch_setting.h"
#include "replay/kept_games.h"
#include "shell/game_keeping.h"
#include "shell/replay_command.h"

#include <emscripten.h>

#include <cstdlib>

// Writes the kept games through to the browser's storage and shows the list again.
EM_JS(void, sternregen_games_kept, (), {
    if (Module.replays)
        Module.replays.gamesKept();
});

namespace {

std::string keptFolder() {
    return keptGamesFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

const char* askedReplay() {
    const char* path = std::getenv("STERNREGEN_REPLAY");
    return path != nullptr && path[0] != '\0' ? path : nullptr;
}

} // namespace

bool pageReplayFast() {
    return askedReplay() != nullptr && onOnlyAtOne(std::getenv("STERNREGEN_REPLAY_FAST"));
}

bool showPageReplay(int& status) {
    const char* path = askedReplay();
    if (path == nullptr) {
        return false;
    }
    Replay replayToShow;
    if (!loadReplay(path, keptFolder(), replayToShow)) {
        status = 1;
        return true;
    }
    status = showReplay(replayToShow, pageReplayFast());
    return true;
}

void keepPageGames(void (*sendGame)(const Replay& replay)) {
    KeepingSetup keeping{"", keptFolder(), STERNREGEN_VERSION, "browser", sternregen_games_kept};
    if (!onUnlessZero(std::getenv("STERNREGEN_KEEP"))) {
        keeping.keptFolder.clear();
        keeping.afterEachGame = nullptr;
    }
    keeping.sendGame = sendGame;
    startKeepingGames(keeping);
}
