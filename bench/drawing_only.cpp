/*
 * Draws one frame of either mode from a game's present state, without running its rules. Both
 * functions render the numbers first and store the new texts back in the game, then clear the
 * screen, draw asteroids, bonus, ships and texts in that order, and flip last. The game must have
 * been started, since its screen, fonts and images are used as they are.
 */
#include "drawing_only.h"

#include "app/display.h"
#include "app/platform.h"

// The places where the games show their texts.
namespace {
// These places match the ones in playBaselineFrame; moving a text in one alone would make the
// frames differ. Width and height stay 0 because a blit takes its size from the image.
constexpr SDL_Rect scoreLabelAt{900, 50, 0, 0};
constexpr SDL_Rect scoreTextAt{970, 50, 0, 0};
constexpr SDL_Rect score1LabelAt{800, 50, 0, 0};
constexpr SDL_Rect score1TextAt{960, 50, 0, 0};
constexpr SDL_Rect score2LabelAt{40, 50, 0, 0};
constexpr SDL_Rect score2TextAt{200, 50, 0, 0};
constexpr SDL_Rect timeLabelAt{500, 50, 0, 0};
constexpr SDL_Rect timeTextAt{550, 50, 0, 0};
} // namespace

void drawOnlySinglePlayerFrame(SinglePlayerGameState& game) {
    game.scoreText = renderNumber(game.hudFont, game.score, game.scoreBuffer, game.scoreText);
    clearScreen(game.screen);
    draw(game.asteroids, game.screen);
    drawBonus(game.bonus, game.bonusSprite, game.screen);
    drawShip(game.ship, game.screen);
    drawImageAt(game.screen, game.scoreLabel.surface, scoreLabelAt);
    drawImageAt(game.screen, game.scoreText.surface, scoreTextAt);
    flipScreen(game.screen);
}

void drawOnlyMatchFrame(TwoPlayerGameState& game) {
    // A reference, not a copy: the texts rendered below must land in the game's own hud for the
    // next call to receive them as the previous ones.
    Hud& hud = game.hud;
    hud.score1Text = renderNumber(game.font, game.score1, hud.score1Buffer, hud.score1Text);
    hud.score2Text = renderNumber(game.font, game.score2, hud.score2Buffer, hud.score2Text);
    hud.timeText = renderNumber(game.font, game.timeLeft, hud.timeBuffer, hud.timeText);
    clearScreen(game.screen);
    draw(game.asteroids, game.screen);
    drawBonus(game.bonus, game.bonusSprite, game.screen);
    drawShip(game.ship1, game.screen);
    drawShip(game.ship2, game.screen);
    drawImageAt(game.screen, hud.score1Label.surface, score1LabelAt);
    drawImageAt(game.screen, hud.score1Text.surface, score1TextAt);
    drawImageAt(game.screen, hud.score2Label.surface, score2LabelAt);
    drawImageAt(game.screen, hud.score2Text.surface, score2TextAt);
    drawImageAt(game.screen, hud.timeLabel.surface, timeLabelAt);
    drawImageAt(game.screen, hud.timeText.surface, timeTextAt);
    flipScreen(game.screen);
}
