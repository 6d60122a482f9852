#pragma once

#include "draw/text.h"
#include "platform/platform.h"
#include "playfield/game_clock.h"

#include <SDL.h>
#include <SDL_ttf.h>

// A running game waits for its player: P (or a pad's face button) pauses it and resumes it, and
// the player leaving the window pauses it; only P resumes, so that the player is ready first.
// While paused no rule runs and the game's clock stands still; the frames show the play field as
// it stands with "Pause" over it, and the events are still drained, so quitting and Escape work
// as in play.
struct GamePause {
    bool paused = false;
    // P as the keys showed it in the frame before, so that a held P counts once. Held at the
    // start: a P (or face button) still down from the menu does not pause the first frame.
    bool pauseKeyWasHeld = true;
    // Opened at the first pause, so that a game never paused makes nothing more than before.
    TTF_Font* font = nullptr;
    TextImage word;
};

// Decides a frame once its events and keys are read: true for a paused frame, in which no rule
// runs. Stops the clock when a pause begins and lets it go on when it ends; the frame that
// resumes is played, with the keys as it read them.
bool pausedFrame(GamePause& pause, GameClock& clock, const DrainedEvents& events,
                 const Uint8* keys);

// Over the play field just drawn: the word, centred. Not in the frame that ends the game, so
// that its end picture stands over the field alone.
void drawPause(const GamePause& pause, SDL_Surface* screen, bool finished);

// What the pause made goes with the game.
void releasePause(GamePause& pause);
