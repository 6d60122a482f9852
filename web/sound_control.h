#pragma once

// Lets the page's mute button switch the sound as key M does, and show its state.
void connectSoundButton();
