/*
 * Reads one pad through its layout's numbers into a fresh PadState, as of SDL's last joystick
 * update, which the caller makes first.
 */
#include "sdl/pad_reading.h"

PadState readPad(SDL_Joystick* joystick, const PadLayout& layout) {
    // A negative number means no such control: it reads as centred or unpressed, and SDL is not
    // asked.
    const auto axis = [joystick](int index) {
        return index < 0 ? Sint16{0} : SDL_JoystickGetAxis(joystick, index);
    };
    const auto button = [joystick](int index) {
        return index >= 0 && SDL_JoystickGetButton(joystick, index) != 0;
    };
    const Uint8 hat =
        layout.hat < 0 ? Uint8{SDL_HAT_CENTERED} : SDL_JoystickGetHat(joystick, layout.hat);
    PadState pad;
    pad.stickX = axis(layout.stickXAxis);
    pad.stickY = axis(layout.stickYAxis);
    // The hat is a bit mask, so a diagonal such as SDL_HAT_RIGHTUP sets both up and right.
    pad.up = button(layout.upButton) || (hat & SDL_HAT_UP) != 0;
    pad.down = button(layout.downButton) || (hat & SDL_HAT_DOWN) != 0;
    pad.right = button(layout.rightButton) || (hat & SDL_HAT_RIGHT) != 0;
    pad.left = button(layout.leftButton) || (hat & SDL_HAT_LEFT) != 0;
    pad.escape = button(layout.startButton) || button(layout.backButton);
    pad.menu1 = button(layout.menu1Button);
    pad.menu2 = button(layout.menu2Button);
    pad.menu3 = button(layout.menu3Button);
    return pad;
}
