/*
 * Names a ship's steering keys for the help text, with one phrase for the whole arrow set and four
 * separate names otherwise.
 */
#include "policy/ship_keys.h"

#include <cctype>

namespace {

std::string keyName(SDLKey key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        // SDL's letter keys have lower-case ASCII values, so SDLK_w gives "W".
        return std::string(1, static_cast<char>(std::toupper(static_cast<int>(key))));
    }
    return "key " + std::to_string(static_cast<int>(key));
}

} // namespace

std::string shipKeysName(const ShipKeys& keys) {
    if (keys.up == SDLK_UP && keys.down == SDLK_DOWN && keys.right == SDLK_RIGHT &&
        keys.left == SDLK_LEFT) {
        return "arrow keys";
    }
    return keyName(keys.up) + " " + keyName(keys.down) + " " + keyName(keys.right) + " " +
           keyName(keys.left);
}
