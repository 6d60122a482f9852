#include "replay/key_numbering.h"

// The desktop's SDL is the numbering replays use.
int replayKeyOf(int buildKey) {
    return buildKey < replayKeyCount ? buildKey : -1;
}

int buildKeyOf(int replayKey) {
    return replayKey;
}
