#include "sdl/sdl_platform.h"
#include "sdl/termination.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Starts SDL afresh, then catches the signals, as the program does once its display is open.
void startLikeTheProgram() {
    SDL_Quit();
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    catchTerminationSignals();
}

struct TerminationCase {
    int signal;
    bool inTheEndPause; // the 3 s pause after a game; otherwise the event drain of a frame
};

class TerminationSignal : public ::testing::TestWithParam<TerminationCase> {};

TEST_P(TerminationSignal, EndsTheProcessKilledByItAtTheNextLook) {
    const TerminationCase c = GetParam();
    EXPECT_EXIT(
        {
            startLikeTheProgram();
            std::raise(c.signal);
            if (c.inTheEndPause) {
                sdlPlatform().delayMs(3000);
            } else {
                sdlPlatform().drainEvents();
            }
            std::exit(0);
        },
        ::testing::KilledBySignal(c.signal), "");
}

INSTANTIATE_TEST_SUITE_P(
    , TerminationSignal,
    ::testing::Values(TerminationCase{SIGTERM, false}, TerminationCase{SIGTERM, true},
                      TerminationCase{SIGINT, false}, TerminationCase{SIGINT, true},
                      TerminationCase{SIGHUP, false}, TerminationCase{SIGHUP, true}),
    [](const ::testing::TestParamInfo<TerminationCase>& info) {
        const int s = info.param.signal;
        const std::string name = s == SIGTERM ? "SIGTERM" : s == SIGINT ? "SIGINT" : "SIGHUP";
        return name + (info.param.inTheEndPause ? "_InTheEndPause" : "_InAFrame");
    });

TEST(Termination, ASignalDuringTheEndPauseEndsItBeforeItsTime) {
    EXPECT_EXIT(
        {
            startLikeTheProgram();
            // Sent while the pause already sleeps: a pause that only looked before it began
            // would run its whole length and the process would exit normally.
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                kill(getpid(), SIGTERM);
            }).detach();
            sdlPlatform().delayMs(3000);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

TEST(Termination, ASignalThatTheParentIgnoresStaysIgnored) {
    EXPECT_EXIT(
        {
            std::signal(SIGINT, SIG_IGN);
            startLikeTheProgram();
            std::raise(SIGINT);
            sdlPlatform().delayMs(1);
            const bool quit = sdlPlatform().drainEvents().quitRequested;
            std::exit(quit ? 2 : 3);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST(Termination, APauseWithoutSignalsLastsAtLeastItsLength) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    sleepUnlessTerminated(55);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(55));
}

} // namespace
