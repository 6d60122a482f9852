#pragma once

// New input devices as the kernel shows them, in its device folder (/dev/input on Linux): a
// watch on the folder that is read without waiting, so that the pads are looked for afresh
// only when one may have been plugged in.

// Watches folder from now on, in place of any folder watched before; false where it cannot be
// watched (then a pad plugged in later is not found until the game starts again).
bool watchPadFolder(const char* folder);

// Whether an event or joystick device has appeared in the folder, or had its permissions
// changed, since the last call. Never waits.
bool padDeviceAppeared();
