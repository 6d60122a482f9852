#pragma once

#include "app/sound_effect.h"

#include <SDL.h>

#include <cstdint>

// What one drain of the event queue found.
struct DrainedEvents {
    bool quitRequested = false;
    // The window lost the keyboard or was minimised, after it had the keyboard: the player has
    // gone elsewhere. A change of the display that the game makes itself never counts.
    bool focusLost = false;
};

// Everything the screens take from the outside world while they run: the clock, the event
// queue, the held keys, pauses, the flip, sound. Production binds it to SDL and a steady wall
// clock; a test installs a script, so that a whole game replays exactly and without waiting.
struct Platform {
    std::int32_t (*readClockMs)();  // wall-clock milliseconds since the process started
    DrainedEvents (*drainEvents)(); // takes every pending event
    const Uint8* (*heldKeys)();     // the live table of held keys by SDLKey; drainEvents updates it
    void (*delayMs)(std::uint32_t); // sleeps
    void (*flipScreen)(SDL_Surface*); // shows the finished frame
    void (*playSound)(SoundEffect);   // starts an effect and returns at once; null: silent
};

const Platform& sdlPlatform();
// The most frames a second that the SDL binding's flip lets through; 0: as many as the display
// gives. 60 until set.
void setFrameRateCap(int maxFps);
void setPlatform(const Platform& platform);

std::int32_t readClockMs();
DrainedEvents drainEvents();
const Uint8* heldKeys();
void delayMs(std::uint32_t ms);
void flipScreen(SDL_Surface* screen);
void playSound(SoundEffect effect);
