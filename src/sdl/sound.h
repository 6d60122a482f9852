#pragma once

#include "platform/sound_effect.h"

#include <SDL_mixer.h>

#include <string>

// The SDL_mixer binding of the sound effects. Sound is a comfort: whatever fails here (no
// audio device, a missing or damaged file) leaves the game playing on, silently where it
// must, with one line on standard error for the whole run.

// Opens the mixer and loads every effect from data/sounds/ once; soundOn false starts muted.
void openSound(bool soundOn);
// One effect's file, its header checked before the mixer reads it; null with why when it is
// not loaded. The mixer must be open.
Mix_Chunk* loadSoundEffect(const char* path, std::string& problem);
// Frees the effects and closes the mixer: before an exit that SDL_Quit does not precede, and so
// that it can be opened afresh (the tests do).
void closeSound();
// Starts the effect on a free channel and returns at once; nothing while muted or not loaded.
void playLoadedSound(SoundEffect effect);
// Switches the sound off or on again (key M, the page's button).
void toggleSound();
bool soundIsOn();
// Told of every switch, for a control outside the game that shows the state; the binding's
// set-up gives it.
void setSoundSwitchedHook(void (*hook)(bool soundOn));
