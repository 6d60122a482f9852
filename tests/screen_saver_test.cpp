/*
 * Checks when SDL 2 lets the screen saver start, by restarting video with the environment variable
 * unset or set, switching the hold on and off, and asking SDL 2 itself after each step.
 */
#include "desktop/screen_saver.h"

#include "draw/display.h"
#include "platform/platform.h"
#include "sdl/sdl2_library.h"
#include "sdl/sdl_platform.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The SDL binding with the desktop's switch, as the game starts.
void startAsTheGame() {
    // SDL 2 reads SDL_VIDEO_ALLOW_SCREENSAVER as video starts, so video left open by an earlier
    // start would keep that start's choice.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SdlBindingParts parts;
    parts.holdScreenSaver = takeOverScreenSaver();
    installPlatform(setUpSdlBinding(parts));
    openDisplay();
}

// SDL 2's own view beneath sdl12-compat.
bool screenSaverEnabled() {
    // RTLD_NOLOAD finds only a copy already in the process, so the answer comes from the SDL 2 in
    // use; dlclose gives back the reference taken here.
    void* sdl2 = dlopen(sdl2Library, RTLD_LAZY | RTLD_NOLOAD);
    if (sdl2 == nullptr) {
        ADD_FAILURE() << "SDL 2 is not loaded";
        return false;
    }
    const auto enabled = reinterpret_cast<SDL_bool (*)()>(dlsym(sdl2, "SDL_IsScreenSaverEnabled"));
    const bool result = enabled != nullptr && enabled() == SDL_TRUE;
    dlclose(sdl2);
    return result;
}

TEST(ScreenSaver, AllowedFromTheStartHeldOffWhileAGameRunsThenAllowedAgain) {
    // The other test leaves the variable set in this process.
    unsetenv("SDL_VIDEO_ALLOW_SCREENSAVER");
    startAsTheGame();
    EXPECT_TRUE(screenSaverEnabled()) << "the menu lets the screen saver start";
    holdScreenSaver(true);
    EXPECT_FALSE(screenSaverEnabled()) << "a running game holds it off";
    holdScreenSaver(false);
    EXPECT_TRUE(screenSaverEnabled());
}

TEST(ScreenSaver, ThePlayersOwnChoiceHoldsForTheWholeRun) {
    for (const char* choice : {"0", "1"}) {
        setenv("SDL_VIDEO_ALLOW_SCREENSAVER", choice, 1);
        startAsTheGame();
        const bool allowed = choice[0] == '1';
        EXPECT_EQ(screenSaverEnabled(), allowed) << choice;
        holdScreenSaver(true);
        EXPECT_EQ(screenSaverEnabled(), allowed) << choice;
        holdScreenSaver(false);
        EXPECT_EQ(screenSaverEnabled(), allowed) << choice;
    }
}

} // namespace
