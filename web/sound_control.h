#pragma once

// Shows the sound's state on the page's mute button, whichever way it changed (the button or
// key M): the SDL binding's soundSwitched.
void showSoundSwitched(bool on);
