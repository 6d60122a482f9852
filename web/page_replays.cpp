#include "page_replays.h"

#include "platform/platform.h"
#include "replay/kept_games.h"
#include "shell/game_keeping.h"
#include "shell/replay_command.h"
#include "shell/sdl_entry.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>

// Writes the kept games through to the browser's storage and shows the list again.
EM_JS(void, sternregen_games_kept, (), {
    if (Module.replays)
        Module.replays.gamesKept();
});

namespace {

Replay replayToShow;
bool fast = false;
int replayStatus = 0;

void showChosenReplay() {
    replayStatus = showReplay(replayToShow, fast);
}

// Fast, a frame is not held back to the next animation frame: the page yields only now and
// then, to show where the replay stands and to keep the tab alive.
constexpr int framesPerYield = 30;

void flipWithoutWaiting(SDL_Surface* screen) {
    static int flips = 0;
    SDL_Flip(screen);
    if (++flips % framesPerYield == 0) {
        emscripten_sleep(0);
    }
}

std::string keptFolder() {
    return keptGamesFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

} // namespace

bool showPageReplay(int& status) {
    const char* path = std::getenv("STERNREGEN_REPLAY");
    if (path == nullptr || path[0] == '\0') {
        return false;
    }
    const char* fastSetting = std::getenv("STERNREGEN_REPLAY_FAST");
    fast = fastSetting != nullptr && std::strcmp(fastSetting, "1") == 0;
    if (!loadReplay(path, keptFolder(), replayToShow)) {
        status = 1;
        return true;
    }
    if (fast) {
        Platform binding = installedPlatform();
        binding.flipScreen = flipWithoutWaiting;
        installPlatform(binding);
    }
    runSdlProgram(showChosenReplay);
    status = replayStatus;
    return true;
}

void keepPageGames(void (*sendGame)(const Replay& replay)) {
    KeepingSetup keeping{"", keptFolder(), STERNREGEN_VERSION, "browser", sternregen_games_kept};
    if (!keepSetting(std::getenv("STERNREGEN_KEEP"))) {
        keeping.keptFolder.clear();
        keeping.afterEachGame = nullptr;
    }
    keeping.sendGame = sendGame;
    startKeepingGames(keeping);
}
