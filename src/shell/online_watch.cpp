/*
 * Follows a room's matches as a watcher: wait for a start, play that match through the watch
 * binding, then wait again. watchOnline sets up the binding, the text and the display around
 * watchMatches, which holds the loop and decides the exit status. Both waiting screens draw their
 * own frames and leave by the same keys. runWatch hands its link over in a file-level variable,
 * because runSdlProgram takes a function without parameters.
 */
#include "shell/online_watch.h"

#include "draw/display.h"
#include "draw/text.h"
#include "net/meeting.h"
#include "net/watch_binding.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "shell/online_screen.h"
#include "shell/play_game.h"
#include "shell/sdl_entry.h"

#include <string>

namespace {

const char* const leaveHint = "3 oder Escape: Ende";

enum class Waited { begin, over, left };

// A screen that waits for the next match: the room's messages are taken each frame until a
// match begins or watching is over; the watcher may go meanwhile.
Waited awaitMatch(const char* text, MatchStart& start, std::string& why) {
    HeldBefore backHeld;
    for (;;) {
        const bool quit = drainEvents().quitRequested;
        // Leaving is looked at before the room's messages, so a watcher who goes in the frame a
        // match would begin is not drawn into it.
        if (pressedNow(heldKeys(), {SDLK_ESCAPE, SDLK_3}, backHeld) || quit) {
            return Waited::left;
        }
        // On begin the caller goes on with start, on over with the reason in why; while waiting,
        // the screen is drawn again.
        switch (pollWatch(start, why)) {
        case WatchStep::begin:
            return Waited::begin;
        case WatchStep::over:
            return Waited::over;
        case WatchStep::waiting:
            break;
        }
        SDL_Surface* screen = SDL_GetVideoSurface();
        clearScreen(screen);
        drawCentred(screen, text, 300);
        drawCentred(screen, leaveHint, 450);
        flipScreen(screen);
    }
}

// After a match the watch ended: why, until the watcher goes.
void showWhyItEnded(const std::string& notice) {
    HeldBefore backHeld;
    for (;;) {
        const bool quit = drainEvents().quitRequested;
        if (pressedNow(heldKeys(), {SDLK_ESCAPE, SDLK_3}, backHeld) || quit) {
            return;
        }
        SDL_Surface* screen = SDL_GetVideoSurface();
        clearScreen(screen);
        drawCentred(screen, notice, 250);
        drawCentred(screen, leaveHint, 450);
        flipScreen(screen);
    }
}

int watchMatches() {
    // Set once a first match has begun. It picks the waiting text and the status: a room that ends
    // before any match gives 1, one that ends later gives 0.
    bool watched = false;
    for (;;) {
        MatchStart start;
        std::string why;
        const char* text =
            watched ? "Warte auf ein weiteres Spiel ..." : "Warte auf den Beginn des Spiels ...";
        switch (awaitMatch(text, start, why)) {
        case Waited::left:
            return 0;
        case Waited::over:
            writeStandardError("sternregen: " + why + "\n");
            return watched ? 0 : 1;
        case Waited::begin:
            break;
        }
        watched = true;
        planWatchMatch(start);
        playGame(GameMode::match);
        const WatchMatchEnd end = lastWatchedMatch();
        // The watcher chose to go, so no notice is shown.
        if (end.cause == WatchEndCause::watcherLeft) {
            return 0;
        }
        // A match played to its end falls through to the next wait; any other cause is reported,
        // shown until a key is pressed, and ends the watching with 0.
        if (end.cause != WatchEndCause::played) {
            writeStandardError(watchEndLine(end));
            showWhyItEnded(watchEndNotice(end));
            return 0;
        }
    }
}

} // namespace

int watchOnline(const NetLink& link) {
    startWatchBinding(WatchBindingSetup{link, localHello(Role::host, "data"), showWaitingNotice});
    initText();
    openDisplayForTheFirstTime();
    // Kept in a variable so that the binding is stopped before returning, whichever way watching
    // ended.
    const int status = watchMatches();
    stopWatchBinding();
    return status;
}

namespace {

// What runSdlProgram runs for runWatch.
NetLink runLink;
int runStatus = 0;

void watchRunLink() {
    runStatus = watchOnline(runLink);
}

} // namespace

int runWatch(const NetLink& link) {
    runLink = link;
    runSdlProgram(watchRunLink);
    return runStatus;
}
