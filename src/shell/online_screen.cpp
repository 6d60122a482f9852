/*
 * Draws the text lines of the online screens and tells fresh key presses from held keys. The font
 * is shared by all lines and opened on first use.
 */
#include "shell/online_screen.h"

#include "draw/display.h"
#include "draw/text.h"
#include "platform/platform.h"

namespace {

// Opened at the first notice and kept, as the menu's font is.
TTF_Font* noticeFont = nullptr;

TTF_Font* font() {
    if (noticeFont == nullptr) {
        noticeFont = openGameFont(largeFontSize);
    }
    return noticeFont;
}

} // namespace

void drawCentred(SDL_Surface* screen, const std::string& text, int y) {
    TextImage image = renderText(font(), text.c_str());
    if (image.surface != nullptr) {
        // A text wider than the screen gets a negative x, so it loses about as much on the left as
        // on the right.
        drawImageAt(screen, image.surface,
                    SDL_Rect{static_cast<Sint16>((screenWidth - image.surface->w) / 2),
                             static_cast<Sint16>(y), 0, 0});
    }
    releaseText(image);
}

void showWaitingNotice(const char* text) {
    SDL_Surface* screen = SDL_GetVideoSurface();
    drawCentred(screen, text, screenHeight / 2 + 60);
    flipScreen(screen);
}

bool pressedNow(const Uint8* keys, std::initializer_list<SDLKey> which, HeldBefore& before) {
    bool pressed = false;
    for (SDLKey key : which) {
        const bool held = keys[key] != 0;
        pressed = pressed || (held && !before.keys[key]);
        // Recorded for each key, even after one has counted, or a key still held would count as
        // new in the next frame.
        before.keys[key] = held;
    }
    return pressed;
}
