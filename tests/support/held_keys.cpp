/*
 * Goes through a fixed list of keys and joins the names of those whose table entry is nonzero, so
 * the list decides the order, not the presses.
 */
#include "held_keys.h"

#include <utility>

std::string heldKeyNames(const Uint8* table) {
    const std::pair<SDLKey, const char*> names[] = {
        {SDLK_UP, "up"},      {SDLK_DOWN, "down"}, {SDLK_RIGHT, "right"}, {SDLK_LEFT, "left"},
        {SDLK_w, "w"},        {SDLK_s, "s"},       {SDLK_d, "d"},         {SDLK_a, "a"},
        {SDLK_ESCAPE, "esc"}, {SDLK_1, "1"},       {SDLK_2, "2"},         {SDLK_3, "3"},
        {SDLK_p, "p"},
    };
    std::string held;
    for (const auto& [key, name] : names) {
        if (table[key]) {
            // With up and w held, this gives "up w".
            held += held.empty() ? name : std::string(" ") + name;
        }
    }
    return held;
}
