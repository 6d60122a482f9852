#pragma once

#include "platform/platform.h"
#include "policy/frame_cap.h"
#include "sdl/sdl_pads.h"

// The SDL binding of the platform seam: SDL's event queue and held keys with the pads folded
// in, a steady wall clock, sleeps that end the program on a signal, a flip held to the frame
// cap, and the mixer's effects. The desktop installs it as it is; the page brings its own
// clock and pauses, and its wait for the display through the parts.

// What a build brings to the binding beside SDL itself.
struct SdlBindingParts {
    PadReader readPads = nullptr;             // null: SDL's joysticks
    void (*soundSwitched)(bool on) = nullptr; // told of every switch of the sound; null: nobody
    void (*checkDisplay)() = nullptr;         // at every drain and sleep slice; null: nothing
    void (*prepareDisplay)() = nullptr;       // the record's prepareDisplay
    void (*displayOpened)() = nullptr;        // the record's displayOpened
    void (*placeWindow)(int width, int height) = nullptr; // after Alt+Enter to a window
    int maxFps = defaultMaxFps; // the flip's cap; 0: none, unless refreshHz
    // The clock and the sleep the cap waits by; null: the binding's steady clock. The page's
    // are the game's time, which stands still while the page is hidden.
    PacingClock pacing{nullptr, nullptr};
    // Right after SDL's flip, before the cap: the page waits there until the canvas is shown.
    // Null: nothing.
    void (*afterFlip)() = nullptr;
    // With maxFps 0: the display's refresh rate, read at the first flip, caps the flip (60
    // where it gives 0). Where the flip waits for the refresh that holds nothing back; where it
    // does not (SDL's software renderer reports a wait that it never makes), it keeps the game
    // at the display's rate instead of several times it. Null: no cap at all.
    int (*refreshHz)() = nullptr;
    PadPlugWatch padPlugWatch = nullptr; // tells of new devices; null: the first pads only
    // The record's holdScreenSaver: SDL 1.2 has no call for it, so the build brings one.
    void (*holdScreenSaver)(bool hold) = nullptr;
};

// Sets the binding up with the parts and gives its record, ready for installPlatform.
const Platform& setUpSdlBinding(const SdlBindingParts& parts);
// The record as last set up.
const Platform& sdlPlatform();
