#include "app/frame_cap.h"
#include "app/platform.h"
#include "app/render_probe.h"
#include "app/sdl_entry.h"

#include <cstdlib>

// SDL 1.2 has no entry wrapper on Linux, so the process entry does its work.
int main(int argc, char* argv[]) {
    // Every movement is counted per frame. Waiting for the display's refresh keeps the frames
    // even; the player may still set this to 0.
    setenv("SDL12COMPAT_SYNC_TO_VBLANK", "1", 0);
    // A display that refreshes faster than 60 times a second, or a flip that does not wait for
    // it, would make the game too fast: the flip holds frames back to this rate.
    setFrameRateCap(maxFpsSetting(std::getenv("STERNREGEN_MAX_FPS")));
    // Where OpenGL is drawn by the processor, SDL's software path shows the same frame for a
    // fraction of the processor time. The question runs while the menu gets ready.
    startPresentPathChoice();
    runSdlMain(argc, argv);
    return 0;
}
