/*
 * Takes a link from the greeting to the goodbye: the two sides greet each other, settle an input
 * delay, then go round between a match and the screen after it until this player goes back. The
 * host measures the delay and sends the first start; the other role takes both from that message.
 * One MatchStart runs through the whole loop: it plans each match, and afterMatch has it refilled
 * when a rematch begins. runOnline passes its arguments through file-level variables, because
 * runSdlProgram takes a function without parameters.
 */
#include "shell/online_match.h"

#include "draw/display.h"
#include "draw/text.h"
#include "net/meeting.h"
#include "net/net_binding.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "shell/online_screen.h"
#include "shell/play_game.h"
#include "shell/sdl_entry.h"

#include <string>

namespace {

enum class After { again, back };

// The screen after a match: why it ended, when not by the game, and the choice of another
// match or the end. A rematch begins once both players asked for it; either may go instead.
After afterMatch(const NetLink& link, Role role, const NetMatchEnd& end, Rematch& rematch,
                 MatchStart& next) {
    // Empty while the other player is there. Once filled, it stops the polling and the goodbye,
    // and takes the place of the rematch lines on the screen.
    std::string gone;
    // After these two causes the link stays open for a rematch; after any other it is closed at
    // once and the screen offers just the way out.
    const bool linkLives =
        end.cause == MatchEndCause::played || end.cause == MatchEndCause::peerLeft;
    if (!linkLives) {
        link.close(link.state);
    }
    // Keys held from the match (Escape that left it) count only once let go.
    HeldBefore before;
    for (;;) {
        const bool quit = drainEvents().quitRequested;
        const Uint8* keys = heldKeys();
        // Both calls come before either result is used, as pressedNow also records which keys are
        // held for the next frame.
        const bool back = pressedNow(keys, {SDLK_ESCAPE, SDLK_3}, before);
        const bool again = pressedNow(keys, {SDLK_SPACE, SDLK_1}, before);
        if (quit || back) {
            if (linkLives && gone.empty()) {
                leaveMeeting(link);
            }
            return After::back;
        }
        if (linkLives && gone.empty()) {
            if (again) {
                askRematch(link, rematch);
            }
            std::string why;
            // Polled whether or not this player has asked, since the other may ask or leave first.
            switch (pollRematch(link, role, rematch, next, why)) {
            case RematchStep::begin:
                return After::again;
            case RematchStep::over:
                writeStandardError("sternregen: " + why + "\n");
                gone = "Der andere Spieler ist gegangen.";
                break;
            case RematchStep::waiting:
                break;
            }
        }
        SDL_Surface* screen = SDL_GetVideoSurface();
        clearScreen(screen);
        const std::string notice = matchEndNotice(end);
        if (!notice.empty()) {
            drawCentred(screen, notice, 250);
        }
        if (!gone.empty()) {
            drawCentred(screen, gone, 300);
        } else if (linkLives && rematch.asked) {
            drawCentred(screen, waitingNotice, 300);
        } else if (linkLives && rematch.peerAsked) {
            drawCentred(screen, "Der andere Spieler will noch ein Spiel.", 300);
        }
        if (linkLives && gone.empty() && !rematch.asked) {
            drawCentred(screen, "1 oder Leertaste: noch ein Spiel", 400);
        }
        drawCentred(screen, "3 oder Escape: Ende", 450);
        flipScreen(screen);
    }
}

} // namespace

int playOnline(const NetLink& link, Role role) {
    startNetBinding(NetBindingSetup{link, role, showWaitingNotice});
    std::string why;
    MatchStart start;
    int inputDelay = 0;
    bool met = greetPeer(link, localHello(role, "data"), why);
    if (met && role == Role::host) {
        std::int32_t roundTripMs = 0;
        // The start is sent only once the delay has been measured, as it carries that delay to the
        // other side.
        met = measureInputDelay(link, roundTripMs, inputDelay, why) &&
              sendMatchStart(link, 1, inputDelay, start);
    } else if (met) {
        met = awaitMatchStart(link, start, why);
        // The host's figure, kept for the rematches too, so that both sides count with the same
        // delay.
        inputDelay = start.inputDelay;
    }
    if (!met) {
        writeStandardError("sternregen: " + why + "\n");
        stopNetBinding();
        return 1;
    }
    initText();
    openDisplayForTheFirstTime();
    for (;;) {
        planNetMatch(start);
        playGame(GameMode::match);
        const NetMatchEnd end = lastNetMatch();
        writeStandardError(matchEndLine(end) + matchPaceLine(end));
        Rematch rematch;
        // Noted before afterMatch, which may overwrite start with the next match.
        rematch.endedMatch = start.match;
        rematch.inputDelay = inputDelay;
        if (afterMatch(link, role, end, rematch, start) == After::back) {
            break;
        }
    }
    stopNetBinding();
    return 0;
}

namespace {

// What runSdlProgram runs for runOnline.
NetLink runLink;
Role runRole = Role::host;
int runStatus = 0;

void playRunMeeting() {
    runStatus = playOnline(runLink, runRole);
}

} // namespace

int runOnline(const NetLink& link, Role role) {
    runLink = link;
    runRole = role;
    runSdlProgram(playRunMeeting);
    return runStatus;
}
