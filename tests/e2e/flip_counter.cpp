// Counts the game's flips for the frame-rate end-to-end runs: preloaded into the real binary,
// it passes every SDL_Flip on and keeps the count in the first 8 bytes of the file that
// STERNREGEN_FLIP_COUNT names, where the test reads it while the game runs.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

extern "C" int SDL_Flip(SDL_Surface* screen) {
    using Flip = int (*)(SDL_Surface*);
    static const auto realFlip = reinterpret_cast<Flip>(dlsym(RTLD_NEXT, "SDL_Flip"));
    static const int countFile = [] {
        const char* path = std::getenv("STERNREGEN_FLIP_COUNT");
        return path != nullptr ? open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644) : -1;
    }();
    static std::uint64_t flips = 0;
    const int result = realFlip(screen);
    ++flips;
    if (countFile >= 0) {
        // A count that could not be written shows as a frame rate too low.
        [[maybe_unused]] const ssize_t written = pwrite(countFile, &flips, sizeof flips, 0);
    }
    return result;
}
