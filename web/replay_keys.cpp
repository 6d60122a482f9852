#include "replay/key_numbering.h"

#include <SDL.h>

// The page's SDL numbers the characters as the desktop does, and every other key by its scan
// code. Of those the game reads the arrows alone; the rest have no number in a replay.
namespace {

constexpr int characters = 128;

struct Arrow {
    int buildKey;
    int replayKey;
};

constexpr Arrow arrows[] = {{SDLK_UP, 273}, {SDLK_DOWN, 274}, {SDLK_RIGHT, 275}, {SDLK_LEFT, 276}};

} // namespace

int replayKeyOf(int buildKey) {
    if (buildKey < characters) {
        return buildKey;
    }
    for (const Arrow& arrow : arrows) {
        if (arrow.buildKey == buildKey) {
            return arrow.replayKey;
        }
    }
    return -1;
}

int buildKeyOf(int replayKey) {
    if (replayKey < characters) {
        return replayKey;
    }
    for (const Arrow& arrow : arrows) {
        if (arrow.replayKey == replayKey) {
            return arrow.buildKey;
        }
    }
    return -1;
}
