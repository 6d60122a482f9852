/*
 * Plays the benchmark's reference frames directly with SDL and SDL_ttf. startBaseline must succeed
 * first: it opens the display, fills the record with images, fonts and starting places, and sets
 * the file-level frame period that flipAtFrameRate reads. playBaselineFrame then derives its
 * timers from the frame count alone, renders the numbers, moves the objects, paints the screen and
 * flips. endBaseline releases the images and fonts and resets the record.
 */
#include "baseline.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int frameMs = 16;
constexpr Uint32 displayFlags = SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_FULLSCREEN;
constexpr SDL_Color red{255, 0, 0, 0};

// When the game's timers fire: after first ms, then every step ms, at most limit times.
struct Schedule {
    int firstMs;
    int stepMs;
    int limit;
};
constexpr Schedule singleScore{1000, 2000, 1 << 30};
constexpr Schedule singleSpeedUp{10001, 20000, 6};
constexpr Schedule singleBonus{10001, 20000, 1 << 30};
constexpr Schedule matchCountdown{1001, 2000, 1 << 30};
constexpr Schedule matchSpeedUp{7001, 20000, 10};
constexpr Schedule matchBonus{3001, 14000, 1 << 30};

// Works the count out from the elapsed time alone, so no timer state is kept between frames. A
// firing counts only once its moment has passed: with singleSpeedUp, 10001 ms gives 0, 10002 gives
// 0 / 20000 + 1 = 1, 30001 still gives 1 and 30002 gives 2.
int firings(const Schedule& schedule, int elapsedMs) {
    if (elapsedMs <= schedule.firstMs) {
        return 0;
    }
    const int count = (elapsedMs - schedule.firstMs - 1) / schedule.stepMs + 1;
    return count < schedule.limit ? count : schedule.limit;
}

SDL_Surface* loadImage(const char* path) {
    SDL_Surface* image = SDL_LoadBMP(path);
    if (image == nullptr) {
        std::fprintf(stderr, "Can't load %s: %s\n", path, SDL_GetError());
        return nullptr;
    }
    // Blits skip pixels of this colour, so the background shows through around the shape.
    SDL_SetColorKey(image, SDL_SRCCOLORKEY, SDL_MapRGB(image->format, 254, 254, 254));
    return image;
}

void blitAt(SDL_Surface* image, SDL_Surface* screen, int x, int y) {
    // SDL_BlitSurface writes the clipped area back into the rectangle it gets, so a local one
    // keeps the callers' places intact.
    SDL_Rect at{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(image, nullptr, screen, &at);
}

// Takes over previous and returns a new surface for the caller to store in its place, so each
// number slot owns one image at a time. On the first frame previous is null, which SDL_FreeSurface
// accepts.
SDL_Surface* renderNumberImage(TTF_Font* font, int value, SDL_Surface* previous) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SDL_Surface* image = TTF_RenderText_Solid(font, text, red);
    SDL_FreeSurface(previous);
    return image;
}

std::int64_t nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t periodUs = 0;

// The flip, then a plain wait for the frame's due moment.
void flipAtFrameRate(Baseline& baseline) {
    SDL_Flip(baseline.screen);
    if (periodUs == 0) {
        return;
    }
    const std::int64_t now = nowUs();
    // With a period of 16666 and a due moment of 100000, a frame ready at 95000 sleeps 5000 and
    // the next is due at 116666, so waking late does not shift the schedule. One ready at 103000
    // starts it anew, next due at 119666, and later frames do not hurry to catch up.
    if (now < baseline.dueUs) {
        std::this_thread::sleep_for(std::chrono::microseconds(baseline.dueUs - now));
        baseline.dueUs += periodUs;
    } else {
        baseline.dueUs = now + periodUs;
    }
}

} // namespace

bool startBaseline(Baseline& baseline, bool match, int maxFps) {
    baseline.match = match;
    // A cap of 60 gives 1000000 / 60 = 16666 us; 0 or less gives 0, which turns the wait off.
    periodUs = maxFps > 0 ? 1000000 / maxFps : 0;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == -1 || TTF_Init() == -1) {
        std::fprintf(stderr, "Can't init SDL: %s\n", SDL_GetError());
        return false;
    }
    baseline.screen = SDL_SetVideoMode(1024, 768, 16, displayFlags);
    baseline.font = TTF_OpenFont("data/Oskalun.ttf", 18);
    baseline.bigFont = match ? nullptr : TTF_OpenFont("data/Oskalun.ttf", 24);
    baseline.ship1 = loadImage("data/Ship.bmp");
    baseline.ship2 = match ? loadImage("data/Ship2.bmp") : nullptr;
    baseline.asteroid = loadImage("data/Asteroid.bmp");
    baseline.bonus = loadImage("data/Bonus.bmp");
    // In the single-player mode ship2 is null on purpose, so it is tested only for a match.
    if (baseline.screen == nullptr || baseline.font == nullptr || baseline.ship1 == nullptr ||
        baseline.asteroid == nullptr || baseline.bonus == nullptr ||
        (match && baseline.ship2 == nullptr)) {
        std::fprintf(stderr, "Can't start the baseline: %s\n", SDL_GetError());
        return false;
    }
    const char* labels[3] = {"Punkte:", nullptr, nullptr};
    if (match) {
        labels[0] = "Spieler 1 Punkte:";
        labels[1] = "Spieler 2 Punkte:";
        labels[2] = "Zeit:";
    }
    for (int i = 0; i < 3; ++i) {
        baseline.labels[i] =
            labels[i] ? TTF_RenderText_Solid(baseline.font, labels[i], red) : nullptr;
    }
    for (SDL_Rect& asteroid : baseline.asteroids) {
        // The generator's seed is fixed, so a fresh record gives the same places in each run: x
        // from 1 to 950, y from 1 to 750.
        asteroid.x = static_cast<Sint16>(baseline.random() % 950 + 1);
        asteroid.y = static_cast<Sint16>(baseline.random() % 750 + 1);
    }
    return true;
}

void playBaselineFrame(Baseline& baseline) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    SDL_GetKeyState(nullptr);
    ++baseline.frames;
    const int elapsedMs = baseline.frames * frameMs;
    const bool match = baseline.match;

    if (match) {
        const int timeLeft = 25 - firings(matchCountdown, elapsedMs);
        // The minus applies before the division, which rounds toward zero: frames 1 to 3 show 0,
        // frame 4 shows -1.
        baseline.numbers[0] =
            renderNumberImage(baseline.font, -baseline.frames / 4, baseline.numbers[0]);
        baseline.numbers[1] =
            renderNumberImage(baseline.font, -baseline.frames, baseline.numbers[1]);
        baseline.numbers[2] = renderNumberImage(baseline.font, timeLeft, baseline.numbers[2]);
    } else {
        baseline.numbers[0] =
            renderNumberImage(baseline.font, firings(singleScore, elapsedMs), baseline.numbers[0]);
    }
    baseline.fallSpeed = 2 + firings(match ? matchSpeedUp : singleSpeedUp, elapsedMs);
    const int spawns = firings(match ? matchBonus : singleBonus, elapsedMs);
    // The count of firings stays up between firings, so comparing it with the last one seen places
    // the bonus once per firing instead of on each later frame.
    if (spawns > baseline.bonusSpawns) {
        baseline.bonusSpawns = spawns;
        baseline.bonusAt.x = static_cast<Sint16>(baseline.random() % 950 + 1);
        baseline.bonusAt.y = static_cast<Sint16>(baseline.random() % 10 + 1);
    }
    SDL_Delay(1);
    for (SDL_Rect& asteroid : baseline.asteroids) {
        if (asteroid.y >= 768) {
            asteroid.x = static_cast<Sint16>(baseline.random() % 950 + 1);
            asteroid.y = static_cast<Sint16>(baseline.random() % 30 + 1);
        } else {
            asteroid.y = static_cast<Sint16>(asteroid.y + baseline.fallSpeed);
        }
    }
    // After its fall the bonus rests below the 768 visible rows, where its blit is clipped away,
    // until the next firing.
    if (baseline.bonusAt.y < (match ? 900 : 768)) {
        baseline.bonusAt.y = static_cast<Sint16>(baseline.bonusAt.y + 5);
    }

    SDL_FillRect(baseline.screen, nullptr, SDL_MapRGB(baseline.screen->format, 0, 0, 0));
    for (const SDL_Rect& asteroid : baseline.asteroids) {
        blitAt(baseline.asteroid, baseline.screen, asteroid.x, asteroid.y);
    }
    blitAt(baseline.bonus, baseline.screen, baseline.bonusAt.x, baseline.bonusAt.y);
    if (match) {
        blitAt(baseline.ship1, baseline.screen, 430, 700);
        blitAt(baseline.ship2, baseline.screen, 630, 700);
        blitAt(baseline.labels[0], baseline.screen, 800, 50);
        blitAt(baseline.numbers[0], baseline.screen, 960, 50);
        blitAt(baseline.labels[1], baseline.screen, 40, 50);
        blitAt(baseline.numbers[1], baseline.screen, 200, 50);
        blitAt(baseline.labels[2], baseline.screen, 500, 50);
        blitAt(baseline.numbers[2], baseline.screen, 550, 50);
    } else {
        blitAt(baseline.ship1, baseline.screen, 530, 700);
        blitAt(baseline.labels[0], baseline.screen, 900, 50);
        blitAt(baseline.numbers[0], baseline.screen, 970, 50);
    }
    flipAtFrameRate(baseline);
}

void endBaseline(Baseline& baseline) {
    for (SDL_Surface* image : {baseline.asteroid, baseline.bonus, baseline.ship1, baseline.ship2,
                               baseline.labels[0], baseline.labels[1], baseline.labels[2],
                               baseline.numbers[0], baseline.numbers[1], baseline.numbers[2]}) {
        SDL_FreeSurface(image);
    }
    TTF_CloseFont(baseline.font);
    TTF_CloseFont(baseline.bigFont);
    // SDL owns the surface from SDL_SetVideoMode, so the screen is not freed here; the reset drops
    // its pointer along with the freed ones.
    baseline = Baseline{};
}
