#include "desktop/window_identity.h"

#include "support/asset_folder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WindowIdentity, AMissingIconLeavesTheTitleAndNoErrorText) {
    AssetFolder assets;
    assets.remove("Ship.bmp");
    SDL_ClearError();
    nameWindow();
    // A later fatal message shows SDL's text: it must not name the icon.
    EXPECT_STREQ(SDL_GetError(), "");
    char* title = nullptr;
    char* iconTitle = nullptr;
    SDL_WM_GetCaption(&title, &iconTitle);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(std::string(title), "Sternregen");
}

} // namespace
