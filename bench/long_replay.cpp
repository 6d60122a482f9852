// Records a long single-player game into a replay file, played by a bot that steers away from
// the asteroids above it, for figures of `sternregen --replay FILE --fast` on real play: the
// shipped sprites, headless, in virtual time (no waiting). The board's tests and benchmark
// take their games from it too: a first clock reading (the seed a board issued) and the time a
// frame takes can be given.
//
//   long_replay FILE [MINUTES [FIRST_READING [FRAME_MS]]]
//
// from the folder that holds data/; 5 minutes (a fraction serves), a first reading of 1000 and
// 16 ms a frame unless given.

#include "draw/text.h"
#include "modes/single_player_game.h"
#include "platform/platform.h"
#include "replay/recorder.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

SinglePlayerGameState* playing = nullptr;
Replay recorded;

// Virtual time: a frame is the 1 ms pause and the rest in the flip, 15 ms for 60 frames a
// second, and nothing waits. The bot's keys are the held keys; the quit request comes after
// the minutes.
std::int32_t nowMs = 1000;
std::int32_t flipMs = 15;
std::int32_t quitAtMs = 0;
std::array<Uint8, SDLK_LAST> keys{};

void steer(Uint8* keys);

std::int32_t virtualClockMs() {
    return nowMs;
}
DrainedEvents botDrain() {
    keys.fill(0);
    steer(keys.data());
    DrainedEvents drained;
    drained.quitRequested = nowMs >= quitAtMs;
    return drained;
}
const Uint8* botKeys() {
    return keys.data();
}
void virtualDelayMs(std::uint32_t ms) {
    nowMs += static_cast<std::int32_t>(ms);
}
void virtualFlip(SDL_Surface* screen) {
    SDL_Flip(screen);
    nowMs += flipMs;
}

void keep(const Replay& replay) {
    recorded = replay;
}

// How many frames before an asteroid reaches the ship's probes (20 px in from its sides, 15
// to 39 px down) with the ship at x; large when none will.
int framesToImpact(const SinglePlayerGameState& game, std::int32_t x) {
    constexpr std::int32_t margin = 8;
    const std::int32_t y = game.ship.y;
    const std::int32_t size = game.asteroidSprite.width;
    const std::int32_t speed = game.asteroids.fallSpeed;
    int soonest = 1 << 20;
    for (const Asteroid& a : game.asteroids.asteroids) {
        if (a.x >= x + 44 + margin || a.x + size <= x + 20 - margin || a.y >= y + 39) {
            continue;
        }
        soonest = std::min(soonest, std::max(0, (y + 15 - (a.y + size)) / speed));
    }
    return soonest;
}

// Towards the column, within reach, whose next impact is furthest away; a column is only as
// safe as the way there.
void steer(Uint8* keys) {
    if (playing == nullptr) {
        return;
    }
    const SinglePlayerGameState& game = *playing;
    const std::int32_t x = game.ship.x;
    std::int32_t best = x;
    double bestScore = -1e9;
    for (std::int32_t target = 10; target <= 1010 - game.ship.sprite.width; target += 10) {
        // The least time to spare on the way: frames before an impact, less the frames to get
        // there. The keys move the ship before this frame's hit test.
        const int step = target >= x ? 10 : -10;
        int spare = target == x ? framesToImpact(game, x) : 1 << 20;
        for (std::int32_t along = x + step; target != x; along += step) {
            const int frames = std::abs(along - x) / 10 - 1;
            spare = std::min(spare, framesToImpact(game, along) - frames);
            if (along == target) {
                break;
            }
        }
        // A way with no time to spare is taken only when every way is such.
        const double safety = spare > 0 ? std::min(framesToImpact(game, target), 120) : spare - 1e6;
        const double score = safety * 10.0 - std::abs(target - x) / 10.0;
        if (score > bestScore) {
            bestScore = score;
            best = target;
        }
    }
    keys[SDLK_LEFT] = best < x;
    keys[SDLK_RIGHT] = best > x;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: long_replay FILE [MINUTES [FIRST_READING [FRAME_MS]]]\n");
        return 2;
    }
    const double minutes = argc > 2 ? std::atof(argv[2]) : 5;
    if (argc > 3) {
        nowMs = std::atoi(argv[3]);
    }
    if (argc > 4) {
        flipMs = std::max(0, std::atoi(argv[4]) - 1);
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_NOPARACHUTE) == -1) {
        std::fprintf(stderr, "Can't init SDL: %s\n", SDL_GetError());
        return 1;
    }
    initText();
    // The game ends with a quit request after the minutes, unless a crash ends it first.
    quitAtMs = nowMs + static_cast<std::int32_t>(minutes * 60000);
    Platform bot{};
    bot.readClockMs = virtualClockMs;
    bot.drainEvents = botDrain;
    bot.heldKeys = botKeys;
    bot.delayMs = virtualDelayMs;
    bot.flipScreen = virtualFlip;
    installPlatform(bot);
    startRecording(RecordingSetup{STERNREGEN_VERSION, "desktop", "data", keep});
    gameBegins(GameMode::single);
    SinglePlayerGameState game;
    startSinglePlayerGame(game);
    playing = &game;
    while (!game.finished) {
        playSinglePlayerFrame(game);
    }
    playing = nullptr;
    endSinglePlayerGame(game);
    gameEnds(GameOutcome{GameMode::single, game.score, 0, 0});
    stopRecording();
    std::ofstream(argv[1], std::ios::binary) << encodeReplay(recorded);
    std::printf("%s: %d frames, %.1f s of play, score %d, %s\n", argv[1],
                static_cast<int>(recorded.readings.quits.size()), recorded.lengthMs / 1000.0,
                game.score, game.explosionPos ? "ended by a crash" : "ended by the quit request");
    SDL_Quit();
    return 0;
}
