#include "sdl/sdl_platform.h"

#include <gtest/gtest.h>

#include <cstdlib>

// What the menu keeps until the process ends (its font and entries) and what SDL holds for the
// display are allocated inside these libraries. The game's own images are counted by
// liveImageCount in the tests instead.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL-1.2\nleak:libSDL2\nleak:libSDL_ttf\nleak:libfreetype\n";
}

int main(int argc, char** argv) {
    // Real SDL surfaces without a window, unless the caller asks for a driver.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The desktop's binding, as the game has it before a test installs a script.
    installPlatform(setUpSdlBinding(SdlBindingParts{}));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
