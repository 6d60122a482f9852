// Writes the page's touch_controls.js: the game's own map of which keys steer which ship, as
// the browser names those keys, followed by the controls' script. Run by node at build time.

#include "policy/ship_keys.h"

#include <cstdio>
#include <string>

namespace {

bool unknownKey = false;

// A key as a browser's key event carries it: key, code and the legacy number SDL's emulation
// reads.
std::string browserKey(SDLKey key) {
    const struct {
        SDLKey sdl;
        const char* name;
        int number;
    } arrows[] = {{SDLK_UP, "ArrowUp", 38},
                  {SDLK_DOWN, "ArrowDown", 40},
                  {SDLK_RIGHT, "ArrowRight", 39},
                  {SDLK_LEFT, "ArrowLeft", 37}};
    for (const auto& arrow : arrows) {
        if (arrow.sdl == key) {
            return std::string("{ key: '") + arrow.name + "', code: '" + arrow.name +
                   "', keyCode: " + std::to_string(arrow.number) + " }";
        }
    }
    if (key >= SDLK_a && key <= SDLK_z) {
        const char letter = static_cast<char>(key);
        const char upper = static_cast<char>(letter - 'a' + 'A');
        return std::string("{ key: '") + letter + "', code: 'Key" + upper +
               "', keyCode: " + std::to_string(upper) + " }";
    }
    std::fprintf(stderr, "touch_keys: no browser key for SDL key %d\n", static_cast<int>(key));
    unknownKey = true;
    return "";
}

std::string shipLine(const ShipKeys& keys) {
    return "  { up: " + browserKey(keys.up) + ", down: " + browserKey(keys.down) +
           ",\n    right: " + browserKey(keys.right) + ", left: " + browserKey(keys.left) + " },\n";
}

} // namespace

// touch_keys SCRIPT OUT: OUT is the map, then SCRIPT.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: touch_keys SCRIPT OUT\n");
        return 2;
    }
    const std::string ships = shipLine(ship1Keys) + shipLine(ship2Keys);
    if (unknownKey) {
        return 1;
    }
    std::FILE* script = std::fopen(argv[1], "rb");
    std::FILE* out = std::fopen(argv[2], "wb");
    if (script == nullptr || out == nullptr) {
        std::fprintf(stderr, "touch_keys: can't open %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    std::fputs(
        "// Which keys steer which ship (ship 1, the single player's too, then ship 2): written\n"
        "// from the game's own map at build time.\n"
        "var shipKeys = [\n",
        out);
    std::fputs(ships.c_str(), out);
    std::fputs("];\n", out);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, script)) > 0;) {
        std::fwrite(buffer, 1, n, out);
    }
    std::fclose(script);
    return std::fclose(out) == 0 ? 0 : 1;
}
