#pragma once

#include "policy/gamepad.h"

#include <SDL.h>

// How a pad's controls are numbered in SDL's joystick functions on one platform; -1: none.
struct PadLayout {
    int stickXAxis;
    int stickYAxis;
    int hat; // a d-pad reported as a hat
    int upButton, downButton, rightButton, leftButton;
    int startButton, backButton;
    int menu1Button, menu2Button, menu3Button;
};

PadState readPad(SDL_Joystick* joystick, const PadLayout& layout);
