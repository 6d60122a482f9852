#pragma once

#include "platform/platform.h"
#include "policy/gamepad.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

// A replayable stand-in for the outside world. Time is virtual: it advances by the script's
// costs on every clock read, pause and flip, never by waiting, so a whole game runs in
// milliseconds and the same script gives the same game.
struct KeyHold {
    SDLKey key;
    std::int32_t fromMs;  // held from this moment ...
    std::int32_t untilMs; // ... up to, not including, this one
};

struct Script {
    std::int32_t startMs = 1000;            // the clock's first reading
    std::int32_t clockReadCostMs = 0;       // how far each reading moves the clock on afterwards
    std::int32_t flipCostMs = 8;            // how long a flip takes
    int maxFps = 0;                         // the frame cap after each flip; 0: none
    std::vector<KeyHold> keys;              // as the table shows them after each drainEvents
    std::vector<std::int32_t> quitRequests; // each delivered by the first drain at or after it
    std::vector<std::int32_t> focusLosses;  // the player leaving the window, delivered the same way
    std::function<void(SDL_Surface*)> onFlip; // sees every finished frame
    std::function<void()> onClockRead;        // runs before each reading is taken
    // Runs after each drainEvents has set the table from keys, and may change it: a player
    // who reacts to what is happening.
    std::function<void(std::int32_t nowMs, Uint8* keyTable)> onDrain;
    // The pads connected at each drain, folded into the table with the keys (before onDrain) as
    // the SDL binding folds real ones.
    std::function<std::vector<PadState>(std::int32_t nowMs)> pads;
    // Sees every effect the game starts, after it is recorded as a cue.
    std::function<void(SoundEffect)> onSound;
    // Runs where the binding would settle what the display needs before it first opens.
    std::function<void()> onPrepareDisplay;
};

// An effect started, in the frame that was being made: the number of flips before it.
struct Cue {
    int frame;
    SoundEffect effect;
    bool operator==(const Cue& other) const {
        return frame == other.frame && effect == other.effect;
    }
};

// Pushes the script over the installed binding, in place of all of it; the destructor pops it.
class ScriptedPlatform {
  public:
    explicit ScriptedPlatform(Script script);
    ~ScriptedPlatform();
    ScriptedPlatform(const ScriptedPlatform&) = delete;
    ScriptedPlatform& operator=(const ScriptedPlatform&) = delete;

    std::int32_t nowMs() const;
    int flips() const;
    int clockReads() const;
    const std::vector<std::uint32_t>& pauses() const;
    // Every effect the game started, in order; nothing plays for real.
    const std::vector<Cue>& cues() const;
    // For every flip, whether the game held the screen saver off while it made that frame.
    const std::vector<bool>& screenSaverHeldAtFlips() const;
};
