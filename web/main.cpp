#include "shell/sdl_entry.h"
#include "sdl/sdl_pads.h"
#include "sdl/sound.h"
#include "browser_pads.h"
#include "browser_platform.h"
#include "sound_control.h"

#include <emscripten.h>

#include <cstdlib>

// The page's entry: the same start as on the desktop, with the browser's clock, pauses and
// flip.
int main(int argc, char* argv[]) {
    setPlatform(browserPlatform());
    setPadReader(readBrowserPads);
    // The browser lets the page's audio start at the first key press or click.
    connectSoundButton();
    openSound(soundSetting(std::getenv("STERNREGEN_SOUND")));
    runSdlMain(argc, argv);
    // Returning from main, or exit, would leave the page's runtime alive whenever a callback of
    // the browser still holds it (the audio loader keeps one for ten seconds after each sound
    // it prepares); the program ends here, as a desktop process does.
    emscripten_force_exit(0);
}
