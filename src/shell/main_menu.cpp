#include "shell/main_menu.h"

#include "draw/display.h"
#include "draw/text.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "platform/wrapping_ms.h"
#include "shell/play_game.h"

namespace {

constexpr std::int32_t creditsPauseMs = 300;

struct MenuEntry {
    TextImage image;
    SDL_Rect position;
};

// Busy wait on the clock: the wait ends at the first reading at least ms after the first.
void waitWithoutSleeping(std::int32_t ms) {
    const std::int32_t start = readClockMs();
    while (msBetween(start, readClockMs()) < ms) {
    }
}

// A game chosen in the menu: its sound, then the game.
void playChosenGame(GameMode mode) {
    playSound(SoundEffect::menuChoice);
    playGame(mode);
}

void MainMenu() {
    // The font and the three entries stay until the process ends: the menu lasts as long as
    // the program, so nothing releases them, and a leak checker counts them as lost by design.
    TTF_Font* font = openGameFont(largeFontSize);
    // A font that shows none of them, or drops one, leaves no menu to choose from.
    MenuEntry entries[] = {
        {renderRequiredText(font, "1-Einspieler-Modus"), {400, 300, 0, 0}},
        {renderRequiredText(font, "2-Zweispieler-Modus"), {400, 350, 0, 0}},
        {renderRequiredText(font, "3-Beenden"), {400, 400, 0, 0}},
    };
    bool finished = false;

    writeStandardOutput("Programming and Graphics \n   Quellmar\n");
    waitWithoutSleeping(creditsPauseMs);
    openDisplayForTheFirstTime();

    while (!finished) {
        if (drainEvents().quitRequested) {
            finished = true;
        }
        // Each key is tested on its own against the live table, which a game that has just
        // returned left as it last read the events.
        const Uint8* keys = heldKeys();
        if (keys[SDLK_1]) {
            playChosenGame(GameMode::single);
        }
        if (keys[SDLK_2]) {
            playChosenGame(GameMode::match);
        }
        if (keys[SDLK_3]) {
            finished = true;
        }
        // Always the current surface: a game opened the display again, which may replace it.
        SDL_Surface* screen = SDL_GetVideoSurface();
        clearScreen(screen);
        for (MenuEntry& entry : entries) {
            drawImage(screen, entry.image.surface, entry.position);
        }
        flipScreen(screen);
    }
}

} // namespace

int SDL_main(int, char*[]) {
    initText();
    MainMenu();
    return 0;
}
