#pragma once

#include "app/sound_effect.h"

#include <SDL.h>

#include <cstdint>

// Everything the screens take from the outside world while they run: the clock, the event
// queue, the held keys, pauses, the flip, sound. Production binds it to SDL and a steady wall
// clock; a test installs a script, so that a whole game replays exactly and without waiting.
struct Platform {
    std::int32_t (*readClockMs)();  // wall-clock milliseconds since the process started
    bool (*drainEvents)();          // takes every pending event; true if one was a quit request
    const Uint8* (*heldKeys)();     // the live table of held keys by SDLKey; drainEvents updates it
    void (*delayMs)(std::uint32_t); // sleeps
    void (*flipScreen)(SDL_Surface*); // shows the finished frame
    void (*playSound)(SoundEffect);   // starts an effect and returns at once; null: silent
    // True while a game runs, false in the menu: a player with a pad alone sends no input the
    // desktop sees, so the screen saver is held off then. Null: nothing is switched.
    void (*holdScreenSaver)(bool hold);
};

const Platform& sdlPlatform();
// The most frames a second that the SDL binding's flip lets through; 0: as many as the display
// gives. 60 until set.
void setFrameRateCap(int maxFps);
void setPlatform(const Platform& platform);
// How the SDL binding switches the screen saver; SDL 1.2 has no call for it, so the desktop
// gives one. Without it the binding's holdScreenSaver does nothing.
void setScreenSaverSwitch(void (*switchScreenSaver)(bool hold));

std::int32_t readClockMs();
bool drainEvents();
const Uint8* heldKeys();
void delayMs(std::uint32_t ms);
void flipScreen(SDL_Surface* screen);
void playSound(SoundEffect effect);
void holdScreenSaver(bool hold);
