/*
 * Holds the last picture for the pause, then releases the sprites first and the texts after.
 */
#include "modes/game_end.h"

#include "platform/platform.h"

void endGame(std::initializer_list<Sprite*> sprites, std::initializer_list<TextImage*> texts) {
    delayMs(endPauseMs);
    for (Sprite* sprite : sprites) {
        releaseSprite(*sprite);
    }
    for (TextImage* text : texts) {
        releaseText(*text);
    }
}
