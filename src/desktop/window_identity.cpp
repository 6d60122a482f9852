#include "desktop/window_identity.h"

#include "draw/bmp_claim.h"
#include "draw/data_file.h"
#include "draw/display.h"
#include "draw/sprite.h"

#include <SDL.h>

#include <cstdlib>

namespace {

constexpr const char* windowTitle = "Sternregen";
// The name of the desktop entry, without .desktop.
constexpr const char* applicationId = "io.github.sternregen.sternregen";
constexpr const char* iconPath = "data/Ship.bmp";

void giveTitleAndIcon() {
    SDL_WM_SetCaption(windowTitle, windowTitle);

    // A damaged header must not make SDL allocate what it claims here either, and a FIFO in the
    // file's place must not block the start: the game's own load says what is wrong with it.
    const bool loadable =
        notRegularFileReason(iconPath).empty() && oversizedBmpClaim(iconPath).empty();
    SDL_Surface* icon = loadable ? SDL_LoadBMP(iconPath) : nullptr;
    if (icon == nullptr) {
        // Not worth ending the game for; a later fatal message must not show this reason.
        SDL_ClearError();
        return;
    }
    keyOutBackground(icon);
    // SDL keeps its own copy.
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
}

} // namespace

void nameWindow() {
    // A class that the player sets stays.
    setenv("SDL_VIDEO_X11_WMCLASS", applicationId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", applicationId, 0);
    setWindowNamer(giveTitleAndIcon);
}
