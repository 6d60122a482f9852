#include "modes/single_player_game.h"

#include "draw/display.h"
#include "modes/game_end.h"
#include "platform/platform.h"
#include "playfield/game_random.h"

#include <array>

namespace {

constexpr SDL_Rect scoreLabelPosition{900, 50, 0, 0};
constexpr SDL_Rect scoreTextPosition{970, 50, 0, 0};
constexpr SDL_Rect gameOverPosition{450, 350, 0, 0};

// Half the ship's size up and to the left: an explosion twice the ship's size centres on it.
SDL_Rect explosionPosition(const Ship& ship) {
    return SDL_Rect{static_cast<Sint16>(ship.x - ship.sprite.width / 2),
                    static_cast<Sint16>(ship.y - ship.sprite.height / 2), 0, 0};
}

// Where the game stands after a frame: the ship, the score, the bonus and every asteroid.
void reportFrame(const SinglePlayerGameState& game) {
    std::array<std::int32_t, 5 + 2 * asteroidCount> state{game.ship.x, game.ship.y, game.score,
                                                          game.bonus.x, game.bonus.y};
    for (int i = 0; i < asteroidCount; ++i) {
        state[5 + 2 * i] = game.asteroids.asteroids[i].x;
        state[6 + 2 * i] = game.asteroids.asteroids[i].y;
    }
    frameDone(state.data(), static_cast<int>(state.size()));
}

// Later images cover earlier ones.
void drawPlayField(SinglePlayerGameState& game) {
    clearScreen(game.screen);
    draw(game.asteroids, game.screen);
    drawBonus(game.bonus, game.bonusSprite, game.screen);
    drawShip(game.ship, game.screen);
    drawImageAt(game.screen, game.scoreLabel.surface, scoreLabelPosition);
    drawImageAt(game.screen, game.scoreText.surface, scoreTextPosition);
}

} // namespace

void startSinglePlayerGame(SinglePlayerGameState& game) {
    seedGameRandom(static_cast<std::uint32_t>(readClockMs()));
    // The record already holds the start values.

    game.ship.sprite = loadSprite("data/Ship.bmp", "Can't load image: \n");
    game.screen = openDisplay();

    // The menu has initialised the library already; the game does it again for itself.
    initText();
    game.hudFont = openGameFont(smallFontSize);
    game.gameOverFont = openGameFont(largeFontSize);
    game.scoreLabel = renderText(game.hudFont, "Punkte:");
    game.gameOverText = renderText(game.gameOverFont, "GAME OVER");

    game.asteroidSprite = loadSprite("data/Asteroid.bmp", "Can't load image 2: \n");
    game.explosionSprite = loadSprite("data/Explosion.bmp", "Can't load image 3: \n");
    game.bonusSprite = loadSprite("data/Bonus.bmp", "Can't load image 4: \n");

    game.asteroids = makeAsteroidField(game.asteroidSprite);
    place(game.asteroids, gameRandom);
    game.bonus = makeBonus(game.bonusSprite); // parked

    game.clock.start(readClockMs());
}

void playSinglePlayerFrame(SinglePlayerGameState& game) {
    // A quit request ends the game, not the program: the menu comes back afterwards.
    const DrainedEvents events = drainEvents();
    if (events.quitRequested) {
        game.finished = true;
    }

    // The held keys are read once; every test of this frame sees the same table.
    const Uint8* keys = heldKeys();
    if (keys[SDLK_ESCAPE]) {
        game.finished = true;
        game.leftByEscape = true;
    }

    // A paused frame runs no rule: it shows the field as it stands, with the word over it.
    // Drawing the field again writes the same covered areas back into the hit boxes.
    if (pausedFrame(game.pause, game.clock, events, keys)) {
        drawPlayField(game);
        drawPause(game.pause, game.screen, game.finished);
        flipScreen(game.screen);
        return;
    }

    moveShip(game.ship, keys, ship1Keys);

    // One clock reading drives every timer and the grace test of the frame.
    const std::int32_t frameMs = game.clock.elapsedMs(readClockMs());

    if (game.scoreTimer.poll(frameMs)) {
        ++game.score;
    }

    // Rendered before the catch below, so a caught bonus shows from the next frame on.
    game.scoreText = renderNumber(game.hudFont, game.score, game.scoreBuffer, game.scoreText);

    updateGrace(game.graceActive, frameMs);

    const HitProbes probes = computeHitProbes(game.ship, singlePlayerProbeLayout);

    // A crash ends the game after this frame, which still runs to its end and is shown.
    if (!game.graceActive && shipHitByAsteroid(probes, game.asteroids)) {
        game.explosionPos = explosionPosition(game.ship);
        game.finished = true;
        playSound(SoundEffect::explosion);
    }

    if (game.speedUpTimer.poll(frameMs)) {
        speedUp(game.asteroids);
    }

    if (game.bonusTimer.poll(frameMs)) {
        spawnBonus(game.bonus, gameRandom);
    }

    delayMs(1);

    advance(game.asteroids, gameRandom);

    // The catch uses the probes from before the fall: the ship has not moved since.
    advanceBonus(game.bonus, singlePlayerBonusRules);
    if (bonusTouchedBy(game.bonus, game.bonusSprite, probes)) {
        game.score += bonusPoints;
        parkBonus(game.bonus);
        playSound(SoundEffect::bonusCatch);
    }

    drawPlayField(game);
    flipScreen(game.screen);
}

void endSinglePlayerGame(SinglePlayerGameState& game) {
    // Escape leaves the last frame on the screen as it is.
    if (!game.leftByEscape) {
        if (game.explosionPos) {
            drawImageAt(game.screen, game.explosionSprite.surface, *game.explosionPos);
        }
        drawImageAt(game.screen, game.gameOverText.surface, gameOverPosition);
        flipScreen(game.screen);
        playSound(SoundEffect::gameOver);
    }

    endGame({&game.ship.sprite, &game.asteroidSprite, &game.explosionSprite, &game.bonusSprite},
            {&game.scoreLabel, &game.gameOverText, &game.scoreText});

    // The next game opens its own fonts.
    closeGameFont(game.gameOverFont);
    closeGameFont(game.hudFont);
    releasePause(game.pause);
}

void SinglePlayerGame() {
    gameBegins(GameMode::single);
    SinglePlayerGameState game;
    startSinglePlayerGame(game);
    while (!game.finished) {
        playSinglePlayerFrame(game);
        reportFrame(game);
    }
    endSinglePlayerGame(game);
    gameEnds(GameOutcome{GameMode::single, game.score, 0, 0});
}
