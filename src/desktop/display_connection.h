#pragma once

// Ends the process at once, with status 1 and one line on standard error, when the connection
// to the X display is lost (a logout, the X server ending). Call it before SDL opens the display.
void guardDisplayConnection();
// The same end when the X server has hung up while nothing reads from it (the end pause): the
// SDL binding's checkDisplay.
void checkDisplayConnection();
