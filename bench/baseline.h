#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <random>

// A frame of each mode written straight against SDL and SDL_ttf, none of the game's code in
// it: the same pictures, fonts, texts and places, sixteen asteroids falling and coming back at
// the top, the bonus only while the game would show it, the numbers rendered anew, the events
// drained, the keys read, the 1 ms pause and the flip held to the frame rate. What the game's
// frame costs beyond this is the game's own.
struct Baseline {
    bool match = false; // the two-player frame, else the single-player one
    SDL_Surface* screen = nullptr;
    TTF_Font* font = nullptr;
    TTF_Font* bigFont = nullptr; // opened as the single-player game opens it, never drawn
    SDL_Surface* asteroid = nullptr;
    SDL_Surface* bonus = nullptr;
    SDL_Surface* ship1 = nullptr;
    SDL_Surface* ship2 = nullptr;
    SDL_Surface* labels[3] = {};
    SDL_Surface* numbers[3] = {};
    SDL_Rect asteroids[16] = {};
    SDL_Rect bonusAt{1024, 768, 0, 0};
    int bonusSpawns = 0;
    int fallSpeed = 2;
    int frames = 0;
    std::int64_t dueUs = 0; // when the next frame may be shown
    std::minstd_rand random{1};
};

// Opens the display and loads everything from data/ under the working directory; false, with
// the reason on standard error, when something is missing.
bool startBaseline(Baseline& baseline, bool match, int maxFps);
// One frame at 16 ms of play a frame; virtual, like the game's clock in the benchmark.
void playBaselineFrame(Baseline& baseline);
void endBaseline(Baseline& baseline);
