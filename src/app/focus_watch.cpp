/*
 * Arms a watch on a key press or a gain of input focus; the next loss of focus or visibility then
 * disarms it and reports true. The one-argument form and displayChangedByGame share bindingWatch.
 */
#include "app/focus_watch.h"

namespace {

FocusWatch bindingWatch;

} // namespace

bool focusLostBy(FocusWatch& watch, const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) {
        watch.hasKeyboard = true;
        return false;
    }
    if (event.type != SDL_ACTIVEEVENT) {
        return false;
    }
    if (event.active.gain != 0) {
        // Visibility regained without input focus leaves the watch as it was.
        watch.hasKeyboard = watch.hasKeyboard || (event.active.state & SDL_APPINPUTFOCUS) != 0;
        return false;
    }
    // A minimised window loses its visibility, and then the keyboard: one loss is enough.
    const bool lost =
        watch.hasKeyboard && (event.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) != 0;
    if (lost) {
        watch.hasKeyboard = false;
    }
    return lost;
}

bool focusLostBy(const SDL_Event& event) {
    return focusLostBy(bindingWatch, event);
}

void displayChangedByGame() {
    bindingWatch.hasKeyboard = false;
}
