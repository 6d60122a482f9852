/*
 * Recognises the toggles from key-down events alone, so releasing a key switches nothing; KMOD_ALT
 * matches either Alt key.
 */
#include "policy/toggle_keys.h"

bool isDisplayModeToggle(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN &&
           (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) &&
           (event.key.keysym.mod & KMOD_ALT) != 0;
}

bool isSoundToggle(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_m;
}
