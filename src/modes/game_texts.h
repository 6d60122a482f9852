#pragma once

// Every text a game shows, each written once: the games draw them, and the menu checks before
// any game that the font renders each one, so that no game ever goes on without a word of it.
namespace gameText {
constexpr const char* gameOver = "GAME OVER";
constexpr const char* score = "Punkte:";
constexpr const char* score1 = "Spieler 1 Punkte:";
constexpr const char* score2 = "Spieler 2 Punkte:";
constexpr const char* timeLeft = "Zeit:";
constexpr const char* winner1 = "Spieler 1 gewinnt";
constexpr const char* winner2 = "Spieler 2 gewinnt";
constexpr const char* pause = "Pause";
// Every character of the numbers shown: scores, which a match may take below 0, and the time.
constexpr const char* numberCharacters = "-0123456789";
} // namespace gameText

constexpr const char* const everyGameText[] = {
    gameText::gameOver, gameText::score,    gameText::score1,
    gameText::score2,   gameText::timeLeft, gameText::winner1,
    gameText::winner2,  gameText::pause,    gameText::numberCharacters};
