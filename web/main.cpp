#include "app/sdl_entry.h"
#include "browser_platform.h"

#include <cstdlib>

// The page's entry: the same start as on the desktop, with the browser's clock, pauses and
// flip.
int main(int argc, char* argv[]) {
    setPlatform(browserPlatform());
    runSdlMain(argc, argv);
    // Returning from main would leave the page's runtime alive whenever a callback of the
    // browser still holds it; the program ends here, as a desktop process does.
    std::exit(0);
}
