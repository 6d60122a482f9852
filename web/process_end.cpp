#include "platform/process_end.h"

#include <emscripten.h>

// In the page a callback of the browser may still hold the runtime (the audio loader does for
// ten seconds), and a plain exit would then end nothing.
void endProcess(int status) {
    emscripten_force_exit(status);
}
