#include "sdl/termination.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>

namespace {

constexpr int terminationSignals[] = {SIGTERM, SIGINT, SIGHUP};
// How long a sleep may go on before it looks again: well below a frame.
constexpr std::int64_t sleepSliceMs = 10;

volatile std::sig_atomic_t pendingSignal = 0;
void (*displayCheck)() = nullptr;

extern "C" void noteTermination(int signal) {
    pendingSignal = signal;
}

} // namespace

void catchTerminationSignals() {
    for (int signal : terminationSignals) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction noting {};
        noting.sa_handler = noteTermination;
        sigemptyset(&noting.sa_mask);
        noting.sa_flags = SA_RESTART;
        sigaction(signal, &noting, nullptr);
    }
}

void watchDisplay(void (*checkDisplay)()) {
    displayCheck = checkDisplay;
}

void endIfTerminated() {
    if (displayCheck != nullptr) {
        displayCheck();
    }
    const int signal = pendingSignal;
    if (signal == 0) {
        return;
    }
    SDL_Quit();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    // Reached only where the signal is blocked: end with the status a shell gives for it.
    std::_Exit(128 + signal);
}

void sleepUnlessTerminated(std::uint32_t ms) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        endIfTerminated();
        const auto leftUs =
            std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now()).count();
        if (leftUs <= 0) {
            return;
        }
        // Rounded up, so that the whole sleep is never shorter than asked.
        SDL_Delay(static_cast<Uint32>(std::min(sleepSliceMs, (leftUs + 999) / 1000)));
    }
}
