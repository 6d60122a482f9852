/*
 * Turns SDL's key and activation events into one report for each departure, through state kept in
 * the watch between calls.
 */
#include "policy/focus_watch.h"

bool focusLostBy(FocusWatch& watch, const SDL_Event& event, std::int64_t nowMs) {
    if (event.type == SDL_KEYDOWN) {
        watch.hasKeyboard = true;
        return false;
    }
    if (event.type != SDL_ACTIVEEVENT) {
        return false;
    }
    if (event.active.gain != 0) {
        watch.hasKeyboard = watch.hasKeyboard || (event.active.state & SDL_APPINPUTFOCUS) != 0;
        return false;
    }
    if ((event.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) == 0 || !watch.hasKeyboard) {
        return false;
    }
    // A minimised window loses its visibility, and then the keyboard: one loss is enough.
    watch.hasKeyboard = false;
    // The keyboard counts as lost even when the loss is excused. At 499 ms after the display
    // change a loss is excused, at 500 ms it is reported.
    return !(watch.changedDisplay && nowMs - watch.changedAtMs < ownDisplayChangeMs);
}

void displayChangedByGame(FocusWatch& watch, std::int64_t nowMs) {
    watch.changedDisplay = true;
    watch.changedAtMs = nowMs;
}
