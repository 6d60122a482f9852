/*
 * Turns key and focus readings into a paused state, stopping and resuming the game's clock with
 * it. The frame decision must run before drawing, since the first pause it begins renders the word
 * that drawing centres. The release comes last.
 */
#include "modes/game_pause.h"

#include "draw/display.h"
#include "modes/game_texts.h"

namespace {

void beginPause(GamePause& pause, GameClock& clock) {
    clock.stop(readClockMs());
    pause.paused = true;
    if (pause.font == nullptr) {
        pause.font = openGameFont(largeFontSize);
        pause.word = renderText(pause.font, gameText::pause);
    }
}

} // namespace

bool pausedFrame(GamePause& pause, GameClock& clock, const DrainedEvents& events,
                 const Uint8* keys) {
    const bool pauseKeyHeld = keys[SDLK_p] != 0;
    const bool pauseKeyPressed = pauseKeyHeld && !pause.pauseKeyWasHeld;
    // Updated in paused frames too, so the press that pauses cannot also resume while P stays
    // down.
    pause.pauseKeyWasHeld = pauseKeyHeld;
    if (!pause.paused) {
        if (pauseKeyPressed || events.focusLost) {
            beginPause(pause, clock);
        }
    } else if (pauseKeyPressed && !events.focusLost) {
        // A P pressed in a frame that also loses the focus does not get here.
        clock.resume(readClockMs());
        pause.paused = false;
    }
    return pause.paused;
}

void drawPause(const GamePause& pause, SDL_Surface* screen, bool finished) {
    if (finished || pause.word.surface == nullptr) {
        return;
    }
    const SDL_Surface* word = pause.word.surface;
    drawImageAt(screen, pause.word.surface,
                SDL_Rect{static_cast<Sint16>((screenWidth - word->w) / 2),
                         static_cast<Sint16>((screenHeight - word->h) / 2), 0, 0});
}

void releasePause(GamePause& pause) {
    releaseText(pause.word);
    if (pause.font != nullptr) {
        closeGameFont(pause.font);
        // Null again, so that a later pause would open a fresh font.
        pause.font = nullptr;
    }
}
