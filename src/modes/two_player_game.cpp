#include "modes/two_player_game.h"

#include "draw/display.h"
#include "modes/game_end.h"
#include "platform/platform.h"
#include "playfield/game_random.h"

#include <array>

namespace {

constexpr std::int32_t ship1HitPenalty = 1;
constexpr std::int32_t ship2HitPenalty = 5;

// Ships closer than this across an edge count as touching; each is then pushed pushDistance.
constexpr std::int32_t contactDepth = 10;
constexpr std::int32_t pushDistance = 50;

constexpr SDL_Rect score1LabelAt{800, 50, 0, 0};
constexpr SDL_Rect score1TextAt{960, 50, 0, 0};
constexpr SDL_Rect score2LabelAt{40, 50, 0, 0};
constexpr SDL_Rect score2TextAt{200, 50, 0, 0};
constexpr SDL_Rect timeLabelAt{500, 50, 0, 0};
constexpr SDL_Rect timeTextAt{550, 50, 0, 0};
constexpr SDL_Rect winnerTextAt{450, 380, 0, 0};

bool strictlyBetween(std::int32_t low, std::int32_t value, std::int32_t high) {
    return low < value && value < high;
}

void decideWinner(TwoPlayerGameState& game) {
    if (game.score1 > game.score2) {
        game.hud.winnerText = renderText(game.font, "Spieler 1 gewinnt");
        game.finished = true;
        playSound(SoundEffect::winner);
    } else if (game.score2 > game.score1) {
        game.hud.winnerText = renderText(game.font, "Spieler 2 gewinnt");
        game.finished = true;
        playSound(SoundEffect::winner);
    }
}

// A contact that lasts several frames sounds once, in the frame in which it begins.
void soundWhenContactBegins(bool& wasInContact, bool inContact, SoundEffect effect) {
    if (inContact && !wasInContact) {
        playSound(effect);
    }
    wasInContact = inContact;
}

// Where the match stands after a frame: both ships, both scores, the time, the bonus and every
// asteroid.
void reportFrame(const TwoPlayerGameState& game) {
    std::array<std::int32_t, 9 + 2 * asteroidCount> state{
        game.ship1.x, game.ship1.y,  game.ship2.x, game.ship2.y, game.score1,
        game.score2,  game.timeLeft, game.bonus.x, game.bonus.y};
    for (int i = 0; i < asteroidCount; ++i) {
        state[9 + 2 * i] = game.asteroids.asteroids[i].x;
        state[10 + 2 * i] = game.asteroids.asteroids[i].y;
    }
    frameDone(state.data(), static_cast<int>(state.size()));
}

void drawPlayField(TwoPlayerGameState& game) {
    const Hud& hud = game.hud;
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
}

} // namespace

ShipEdges shipEdges(const Ship& ship) {
    return ShipEdges{ship.y, ship.y + ship.sprite.height, ship.x, ship.x + ship.sprite.width};
}

int matchWinner(const TwoPlayerGameState& game) {
    // Only a run-out countdown decides; a match left early has no winner.
    if (game.timeLeft >= 0 || game.score1 == game.score2) {
        return 0;
    }
    return game.score1 > game.score2 ? 1 : 2;
}

bool countdownStepTicks(std::int32_t timeLeftAfterStep) {
    return -1 <= timeLeftAfterStep && timeLeftAfterStep < tickingCountdownSteps - 1;
}

bool pushShipsApart(Ship& ship1, Ship& ship2, const ShipEdges& edges1, const ShipEdges& edges2) {
    // Across and down, the overlap is measured with ship 2's sprite alone.
    const std::int32_t width2 = ship2.sprite.width;
    const std::int32_t height2 = ship2.sprite.height;
    bool pushed = false;
    if (strictlyBetween(edges2.bottom - contactDepth, edges1.top, edges2.bottom) &&
        strictlyBetween(ship2.x - width2, ship1.x, ship2.x + width2)) {
        ship1.y += pushDistance;
        ship2.y -= pushDistance;
        pushed = true;
    }
    if (strictlyBetween(edges2.top, edges1.bottom, edges2.top + contactDepth) &&
        strictlyBetween(ship2.x - width2, ship1.x, ship2.x + width2)) {
        ship1.y -= pushDistance;
        ship2.y += pushDistance;
        pushed = true;
    }
    if (strictlyBetween(edges2.right - contactDepth, edges1.left, edges2.right) &&
        strictlyBetween(ship2.y - height2, ship1.y, ship2.y + height2)) {
        ship1.x += pushDistance;
        ship2.x -= pushDistance;
        pushed = true;
    }
    if (strictlyBetween(edges2.left, edges1.right, edges2.left + contactDepth) &&
        strictlyBetween(ship2.y - height2, ship1.y, ship2.y + height2)) {
        ship1.x -= pushDistance;
        ship2.x += pushDistance;
        pushed = true;
    }
    return pushed;
}

void startTwoPlayerGame(TwoPlayerGameState& game) {
    seedGameRandom(static_cast<std::uint32_t>(readClockMs()));
    // The record already holds the start values.
    game.ship1.sprite = loadSprite("data/Ship.bmp", "Can't load image: \n");
    game.ship2.sprite = loadSprite("data/Ship2.bmp", "Can't load image 5: \n");
    game.screen = openDisplay();
    // The menu has initialised the text library already; the match does it again.
    initText();
    game.font = openGameFont(smallFontSize);
    game.hud.score1Label = renderText(game.font, "Spieler 1 Punkte:");
    game.hud.score2Label = renderText(game.font, "Spieler 2 Punkte:");
    game.hud.timeLabel = renderText(game.font, "Zeit:");
    game.asteroidSprite = loadSprite("data/Asteroid.bmp", "Can't load image 2: \n");
    game.bonusSprite = loadSprite("data/Bonus.bmp", "Can't load image 4: \n");
    game.asteroids = makeAsteroidField(game.asteroidSprite);
    place(game.asteroids, gameRandom);
    game.bonus = makeBonus(game.bonusSprite); // parked
    game.clock.start(readClockMs());
}

void playTwoPlayerFrame(TwoPlayerGameState& game) {
    // A quit request ends the match, not the program.
    const DrainedEvents events = drainEvents();
    if (events.quitRequested) {
        game.finished = true;
    }
    const Uint8* keys = heldKeys();
    if (keys[SDLK_ESCAPE]) {
        game.finished = true;
    }
    // A paused frame runs no rule: it shows the field as it stands, with the word over it.
    // Drawing the field again writes the same covered areas back into the hit boxes.
    if (pausedFrame(game.pause, game.clock, events, keys)) {
        drawPlayField(game);
        drawPause(game.pause, game.screen, game.finished);
        flipScreen(game.screen);
        return;
    }
    moveShip(game.ship1, keys, ship1Keys);
    moveShip(game.ship2, keys, ship2Keys);

    // One reading of the clock serves the whole frame.
    game.frameMs = game.clock.elapsedMs(readClockMs());

    // The numbers as they stand at the start of the frame.
    Hud& hud = game.hud;
    hud.score1Text = renderNumber(game.font, game.score1, hud.score1Buffer, hud.score1Text);
    hud.score2Text = renderNumber(game.font, game.score2, hud.score2Buffer, hud.score2Text);
    hud.timeText = renderNumber(game.font, game.timeLeft, hud.timeBuffer, hud.timeText);

    if (game.countdownTimer.poll(game.frameMs)) {
        --game.timeLeft;
        if (countdownStepTicks(game.timeLeft)) {
            playSound(SoundEffect::countdownTick);
        }
    }
    // Once the countdown has run out, the first frame with a player ahead decides the match;
    // the rest of that frame can no longer change the winner.
    if (game.timeLeft < 0) {
        decideWinner(game);
    }
    updateGrace(game.graceActive, game.frameMs);

    // Probes and edges from the positions after the keys; the push below does not move them.
    game.probes1 = computeHitProbes(game.ship1, twoPlayerProbeLayout);
    game.probes2 = computeHitProbes(game.ship2, twoPlayerProbeLayout);
    game.edges1 = shipEdges(game.ship1);
    game.edges2 = shipEdges(game.ship2);

    // A hit costs once per frame for as long as it lasts.
    const bool ship1Hit = shipHitByAsteroid(game.probes1, game.asteroids) && !game.graceActive;
    if (ship1Hit) {
        game.score1 -= ship1HitPenalty;
    }
    const bool ship2Hit = shipHitByAsteroid(game.probes2, game.asteroids) && !game.graceActive;
    if (ship2Hit) {
        game.score2 -= ship2HitPenalty;
    }
    soundWhenContactBegins(game.ship1WasHit, ship1Hit, SoundEffect::asteroidHit);
    soundWhenContactBegins(game.ship2WasHit, ship2Hit, SoundEffect::asteroidHit);

    if (game.speedUpTimer.poll(game.frameMs)) {
        speedUp(game.asteroids);
    }
    if (game.bonusTimer.poll(game.frameMs)) {
        spawnBonus(game.bonus, gameRandom);
    }
    delayMs(1);
    advance(game.asteroids, gameRandom);
    advanceBonus(game.bonus, twoPlayerBonusRules);

    if (pushShipsApart(game.ship1, game.ship2, game.edges1, game.edges2)) {
        playSound(SoundEffect::shipsPushed);
    }

    // The bonus stays in play, so each ship in contact scores in every frame of contact.
    const bool ship1Catches = bonusTouchedBy(game.bonus, game.bonusSprite, game.probes1);
    if (ship1Catches) {
        game.score1 += bonusPoints;
    }
    const bool ship2Catches = bonusTouchedBy(game.bonus, game.bonusSprite, game.probes2);
    if (ship2Catches) {
        game.score2 += bonusPoints;
    }
    soundWhenContactBegins(game.ship1TouchedBonus, ship1Catches, SoundEffect::bonusCatch);
    soundWhenContactBegins(game.ship2TouchedBonus, ship2Catches, SoundEffect::bonusCatch);

    drawPlayField(game);
    flipScreen(game.screen);
}

void endTwoPlayerGame(TwoPlayerGameState& game) {
    // The winner's line stands over the last frame; after Escape or a quit request the last
    // frame is shown as it was drawn.
    if (game.hud.winnerText.surface != nullptr) {
        drawImageAt(game.screen, game.hud.winnerText.surface, winnerTextAt);
    }
    flipScreen(game.screen);
    Hud& hud = game.hud;
    endGame({&game.ship1.sprite, &game.ship2.sprite, &game.asteroidSprite, &game.bonusSprite},
            {&hud.score1Label, &hud.score2Label, &hud.timeLabel, &hud.score1Text, &hud.score2Text,
             &hud.timeText, &hud.winnerText});
    closeGameFont(game.font);
    game.font = nullptr;
    releasePause(game.pause);
}

void TwoPlayerGame() {
    gameBegins(GameMode::match);
    TwoPlayerGameState game;
    startTwoPlayerGame(game);
    while (!game.finished) {
        playTwoPlayerFrame(game);
        reportFrame(game);
    }
    endTwoPlayerGame(game);
    gameEnds(GameOutcome{GameMode::match, game.score1, game.score2, matchWinner(game)});
}
