#include "browser_platform.h"
#include "page_board.h"
#include "page_link.h"
#include "page_replays.h"
#include "policy/switch_setting.h"
#include "sdl/sound.h"
#include "shell/sdl_entry.h"

#include <emscripten.h>

#include <cstdlib>

// The page's entry: the same start as on the desktop, with the browser's clock, pauses, flip,
// pads and mute button, and games ranked on the board from its panel; a page whose address
// makes or joins a room plays online instead, and one that watches a room watches it.
int main(int argc, char* argv[]) {
    installPlatform(browserPlatform(pageReplayFast()));
    openSound(onUnlessZero(std::getenv("STERNREGEN_SOUND")));
    listKeptGames();
    int status = 0;
    if (!showPageReplay(status)) {
        // The keeper, pushed for each game, sits above the ranked binding and keeps the ranked
        // game's readings.
        rankPageGames();
        keepPageGames(sendRankedPageGame);
        if (!playPageOnline(status) && !watchPageOnline(status)) {
            runSdlMain(argc, argv);
        }
    }
    // Returning from main, or exit, would leave the page's runtime alive whenever a callback of
    // the browser still holds it (the audio loader keeps one for ten seconds after each sound
    // it prepares); the program ends here, as a desktop process does.
    emscripten_force_exit(status);
}
