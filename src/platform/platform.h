#pragma once

#include "platform/game_outcome.h"
#include "platform/sound_effect.h"

#include <SDL.h>

#include <cstdint>

// What one drain of the event queue found.
struct DrainedEvents {
    bool quitRequested = false;
    // The window lost the keyboard or was minimised, after it had the keyboard: the player has
    // gone elsewhere. A change of the display that the game makes itself never counts.
    bool focusLost = false;
};

// The seam between the screens and the outside world while they run: the clock, the event
// queue, the held keys, pauses, the flip, sound, and the last word before the display first
// opens and the first after it. Everything a game reads from outside comes through it, so a game
// fed the same readings draws the same frames. A binding fills the record: the SDL binding
// (src/sdl) on the desktop, the browser's (web/) in the page, a script in the tests.
//
// What does not go through it is SDL 1.2 itself: the screens open the display, draw, render
// text and load images with SDL's own calls (src/draw), since the rules take their hit boxes
// from the areas those calls covered.
struct Platform {
    std::int32_t (*readClockMs)();  // wall-clock milliseconds since the process started
    DrainedEvents (*drainEvents)(); // takes every pending event
    const Uint8* (*heldKeys)();     // the live table of held keys by SDLKey; drainEvents updates it
    void (*delayMs)(std::uint32_t); // sleeps
    void (*flipScreen)(SDL_Surface*); // shows the finished frame
    void (*playSound)(SoundEffect);   // starts an effect and returns at once; null: silent
    void (*prepareDisplay)();         // once, before the display first opens; null: nothing
    void (*displayOpened)();          // once, right after the display first opens; null: nothing
    // A game starts (before its first reading) and ends (after its end pause); null: unheard.
    // A recorder marks off each game's readings by them.
    void (*gameBegins)(GameMode);
    void (*gameEnds)(const GameOutcome&);
    // After each frame of a game, the numbers that say where it stands (positions, scores):
    // what a trace compares between two runs of one game; null: unheard.
    void (*frameDone)(const std::int32_t* state, int count);
    // True while a game runs, false in the menu: a player with a pad alone sends no input the
    // desktop sees, so the screen saver is held off then. Null: nothing is switched.
    void (*holdScreenSaver)(bool hold);
};

// The bindings in force form a stack. The entry installs the base binding (SDL's, the page's,
// a script's); a wrapper (the keeper of games, a replayer, a network binding) reads the record
// it wraps with installedPlatform, keeps that as its own inner record, passes on every member
// it does not replace, and is pushed over it; once done it is popped again. Popping puts back
// exactly what was below that wrapper, so wrappers nest in any order their users choose, and
// one popped out of order ends the program rather than leave a wrong binding in force.
//
// Puts the base binding in place for every later call; the record is copied. Refused while a
// wrapper is pushed: it would be cut off from what it wraps.
void installPlatform(const Platform& platform);
// The record on top of the stack: what every call of the seam reaches.
const Platform& installedPlatform();

// A wrapper's place on the stack, as pushBinding gave it.
struct BindingLevel {
    int depth = 0;
};
BindingLevel pushBinding(const Platform& wrapper);
// Refused unless level is the top of the stack.
void popBinding(BindingLevel level);

std::int32_t readClockMs();
DrainedEvents drainEvents();
const Uint8* heldKeys();
void delayMs(std::uint32_t ms);
void flipScreen(SDL_Surface* screen);
void playSound(SoundEffect effect);
void prepareDisplay();
void displayOpened();
void gameBegins(GameMode mode);
void gameEnds(const GameOutcome& outcome);
void frameDone(const std::int32_t* state, int count);
void holdScreenSaver(bool hold);
