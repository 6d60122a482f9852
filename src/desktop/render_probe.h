#pragma once

// Where the present path depends on OpenGL's renderer, starts asking it: a child process opens
// a hidden window through SDL 2, which the SDL 1.2 layer has loaded, and reads GL_RENDERER.
// Call it before SDL opens any window.
void startPresentPathChoice();
// Waits for the answer and sets what the chosen path needs, where SDL reads it when the display
// opens: the SDL binding's prepareDisplay. Only the first call does anything.
void settlePresentPath();
