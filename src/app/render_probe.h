#pragma once

#include "app/render_path.h"

// Asks OpenGL for its renderer string through SDL 2, which the SDL 1.2 layer has loaded, in a
// hidden window that lives only for the question. Leaves SDL 2's video as it found it.
RendererProbe probeOpenGLRenderer();

// Chooses the present path from the environment (probing only when that matters) and sets
// what it needs there, where SDL reads it when the display opens. Call it before the first
// opening; every later one then uses the same path.
void choosePresentPathForDisplay();
