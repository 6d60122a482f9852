#include "sound_control.h"

#include "sdl/sound.h"

#include <emscripten.h>

// The page's mute button shows the state, whichever way it changed (the button or key M).
EM_JS(void, sternregen_sound_switched, (int on), {
    if (Module['onSoundSwitched'])
        Module['onSoundSwitched'](!!on);
});

// What the mute button calls: the same switch as key M.
extern "C" EMSCRIPTEN_KEEPALIVE void sternregen_toggle_sound() {
    toggleSound();
}

void showSoundSwitched(bool on) {
    sternregen_sound_switched(on ? 1 : 0);
}
