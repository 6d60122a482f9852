#include "desktop/window_identity.h"

#include "draw/display.h"
#include "support/asset_folder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

std::string windowTitle() {
    char* title = nullptr;
    char* iconTitle = nullptr;
    SDL_WM_GetCaption(&title, &iconTitle);
    return title == nullptr ? "" : title;
}

TEST(WindowIdentity, AMissingIconLeavesTheTitleAndNoErrorText) {
    AssetFolder assets;
    assets.remove("Ship.bmp");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    nameWindow();
    openDisplay();
    // A later fatal message shows SDL's text: it must not name the icon.
    EXPECT_EQ(std::string(SDL_GetError()).find("Ship.bmp"), std::string::npos) << SDL_GetError();
    EXPECT_EQ(windowTitle(), "Sternregen");
}

// The classic SDL 1.2 takes title and icon only from SDL_Init of the video on, and crashes on
// an icon given before; the icon must come before the first video mode.
struct NamerWitness {
    static inline int calls = 0;
    static inline bool videoUp = false;
    static inline bool modeSet = true;
    static void name() {
        ++calls;
        videoUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
        modeSet = SDL_GetVideoSurface() != nullptr;
    }
};

TEST(WindowIdentity, TheWindowIsNamedOnceBetweenSdlInitAndTheFirstVideoMode) {
    AssetFolder assets;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    nameWindow();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "nameWindow must leave SDL's video alone";
    setWindowNamer(NamerWitness::name);
    openDisplay();
    openDisplay();
    EXPECT_EQ(NamerWitness::calls, 1);
    EXPECT_TRUE(NamerWitness::videoUp);
    EXPECT_FALSE(NamerWitness::modeSet);
}

} // namespace
