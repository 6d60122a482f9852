// What a frame of each mode costs beside a frame written straight against SDL that shows the
// same (bench/baseline.cpp): the real frame procedures and the real data/ folder, headless on
// the dummy video driver, with the game's own event polling, flip, frame cap and sync setting.
// Prints both costs per frame, their ratio and the peak resident memory. Each mode runs a third
// time with the recorder around the binding, for what recording costs a frame, and the match a
// fourth time online: under the net binding, against a peer that mirrors each input at once,
// for what the lockstep and the check of each frame cost.
//
//   frame_cost [--frames=N] [--plant-fill] [Google Benchmark's own flags]
//
// --plant-fill adds one full-screen fill to each of the game's frames (not the baseline's): a
// fault of about 1 % that the instruction-count gate must see.

#include "baseline.h"
#include "cost_summary.h"

#include "draw/text.h"
#include "modes/single_player_game.h"
#include "modes/two_player_game.h"
#include "net/net_binding.h"
#include "policy/frame_cap.h"
#include "replay/recorder.h"
#include "sdl/sdl_platform.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// 48 s of play at 16 ms a frame; the match's countdown would decide it after some 51 s.
constexpr int maxFrames = 3000;
constexpr int defaultFrames = 300;
constexpr int defaultRuns = 5;
constexpr std::int32_t frameMs = 16;

int maxFps = defaultMaxFps;
bool plantFill = false;

// The game's clock moves 16 ms a frame, the pace of 60 frames a second, so its timers fire at
// the same frames in every run, however slowly the frames run (under valgrind, say). Events,
// keys, the pause and the flip with its frame cap are the game's own.
std::int32_t virtualMs = 0;

std::int32_t readVirtualClockMs() {
    return virtualMs;
}

void flipAndMoveClock(SDL_Surface* screen) {
    sdlPlatform().flipScreen(screen);
    if (plantFill) {
        SDL_FillRect(screen, nullptr, 0);
    }
    virtualMs += frameMs;
}

Platform benchPlatform() {
    Platform platform = sdlPlatform();
    platform.readClockMs = readVirtualClockMs;
    platform.flipScreen = flipAndMoveClock;
    return platform;
}

void dropRecordedGame(const Replay&) {}

// With recording on, the recorder wraps the bench's binding as it wraps the SDL one in play.
void startPlatform(bool recorded, GameMode mode) {
    installPlatform(benchPlatform());
    if (recorded) {
        startRecording(RecordingSetup{"bench", "desktop", "data", dropRecordedGame});
    }
    gameBegins(mode);
}

void stopPlatform(bool recorded, GameMode mode) {
    gameEnds(GameOutcome{mode, 0, 0, 0});
    if (recorded) {
        stopRecording();
    }
    installPlatform(sdlPlatform());
}

void singlePlayerFrames(benchmark::State& state, bool recorded) {
    startPlatform(recorded, GameMode::single);
    SinglePlayerGameState game;
    startSinglePlayerGame(game);
    for (auto _ : state) {
        playSinglePlayerFrame(game);
        // Nothing but a crash ends this game, and only after its frame has run; taking the end
        // back keeps the same game going, its asteroids falling and its timers firing.
        game.finished = false;
        game.explosionPos.reset();
    }
    endSinglePlayerGame(game);
    stopPlatform(recorded, GameMode::single);
}

// No key is held, so only the countdown could end the match, and the frames end before it.
void matchFrames(benchmark::State& state, bool recorded) {
    startPlatform(recorded, GameMode::match);
    TwoPlayerGameState game;
    startTwoPlayerGame(game);
    for (auto _ : state) {
        playTwoPlayerFrame(game);
    }
    if (game.finished) {
        state.SkipWithError("the match ended before its frames were played");
    }
    endTwoPlayerGame(game);
    stopPlatform(recorded, GameMode::match);
}

// The other side of an online match, played by a mirror: each input sent comes back as the
// other player's for the same frame, with the same check, so the lockstep never waits for it.
// A wait the pacing asks for passes on the virtual clock.
std::vector<std::string> mirrored;

bool mirrorSend(void*, const std::string& bytes) {
    if (!bytes.empty() && bytes[0] == static_cast<char>(MessageType::input)) {
        mirrored.push_back(bytes);
    }
    return true;
}

Received mirrorReceive(void*, std::int32_t waitMs, std::string& bytes) {
    if (mirrored.empty()) {
        virtualMs += waitMs;
        return Received::nothing;
    }
    bytes = mirrored.front();
    mirrored.erase(mirrored.begin());
    return Received::message;
}

void mirrorClose(void*) {}

// An online frame: the match's frame and the numbers its check is made of.
__attribute__((noinline)) void playOnlineFrame(TwoPlayerGameState& game) {
    playTwoPlayerFrame(game);
    std::int32_t state[9 + 2 * asteroidCount]{game.ship1.x,  game.ship1.y, game.ship2.x,
                                              game.ship2.y,  game.score1,  game.score2,
                                              game.timeLeft, game.bonus.x, game.bonus.y};
    for (int i = 0; i < asteroidCount; ++i) {
        state[9 + 2 * i] = game.asteroids.asteroids[i].x;
        state[10 + 2 * i] = game.asteroids.asteroids[i].y;
    }
    frameDone(state, 9 + 2 * asteroidCount);
}

void matchOnline(benchmark::State& state) {
    installPlatform(benchPlatform());
    mirrored.clear();
    startNetBinding(NetBindingSetup{NetLink{nullptr, mirrorSend, mirrorReceive, mirrorClose},
                                    Role::host, nullptr});
    planNetMatch(MatchStart{1, 0, 2});
    gameBegins(GameMode::match);
    TwoPlayerGameState game;
    startTwoPlayerGame(game);
    for (auto _ : state) {
        playOnlineFrame(game);
    }
    if (game.finished) {
        state.SkipWithError("the match ended before its frames were played");
    }
    endTwoPlayerGame(game);
    gameEnds(GameOutcome{GameMode::match, 0, 0, 0});
    stopNetBinding();
    installPlatform(sdlPlatform());
}

void singlePlayerPlain(benchmark::State& state) {
    singlePlayerFrames(state, false);
}
void singlePlayerRecorded(benchmark::State& state) {
    singlePlayerFrames(state, true);
}
void matchPlain(benchmark::State& state) {
    matchFrames(state, false);
}
void matchRecorded(benchmark::State& state) {
    matchFrames(state, true);
}

void baselineFrames(benchmark::State& state, bool match) {
    Baseline baseline;
    if (!startBaseline(baseline, match, maxFps)) {
        state.SkipWithError("the baseline could not start");
        return;
    }
    for (auto _ : state) {
        playBaselineFrame(baseline);
    }
    endBaseline(baseline);
}

void singlePlayerBaseline(benchmark::State& state) {
    baselineFrames(state, false);
}
void matchBaseline(benchmark::State& state) {
    baselineFrames(state, true);
}

double smallest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}
double largest(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

void registerFrameBenchmark(const char* name, void (*run)(benchmark::State&), int frames) {
    // The whole process's time: on a real display the renderer may draw in threads of its own.
    benchmark::RegisterBenchmark(name, run)
        ->Iterations(frames)
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("min", smallest)
        ->ComputeStatistics("max", largest);
}

// Takes --frames=N out of the arguments; 0 when it is not a number from 1 to maxFrames.
int takeFrameCount(std::vector<char*>& args) {
    int frames = defaultFrames;
    constexpr const char* flag = "--frames=";
    for (auto it = args.begin(); it != args.end();) {
        if (std::strncmp(*it, flag, std::strlen(flag)) != 0) {
            ++it;
            continue;
        }
        char* end = nullptr;
        const long value = std::strtol(*it + std::strlen(flag), &end, 10);
        frames = *end == '\0' && value >= 1 && value <= maxFrames ? static_cast<int>(value) : 0;
        it = args.erase(it);
    }
    return frames;
}

// Takes the flag out of the arguments; whether it was there.
bool takeFlag(std::vector<char*>& args, const char* flag) {
    const auto found = std::find_if(args.begin(), args.end(),
                                    [&](const char* arg) { return std::strcmp(arg, flag) == 0; });
    if (found == args.end()) {
        return false;
    }
    args.erase(found);
    return true;
}

bool hasFlag(const std::vector<char*>& args, const std::string& flag) {
    return std::any_of(args.begin(), args.end(), [&](const char* arg) {
        return std::strncmp(arg, flag.c_str(), flag.size()) == 0;
    });
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // What the process entry sets for every frame of the game.
    setenv("SDL12COMPAT_SYNC_TO_VBLANK", "1", 0);
    std::string maxFpsWarning;
    maxFps = maxFpsSetting(std::getenv("STERNREGEN_MAX_FPS"), maxFpsWarning);
    if (!maxFpsWarning.empty()) {
        std::fprintf(stderr, "%s\n", maxFpsWarning.c_str());
    }
    SdlBindingParts parts;
    parts.maxFps = maxFps;
    installPlatform(setUpSdlBinding(parts));

    std::vector<char*> args(argv, argv + argc);
    const int frames = takeFrameCount(args);
    plantFill = takeFlag(args, "--plant-fill");
    if (frames == 0) {
        std::fprintf(stderr, "--frames takes a number from 1 to %d\n", maxFrames);
        return 1;
    }
    // Several runs, in random order across the benchmarks, so that a change in the machine's
    // load falls on a frame and its baseline alike.
    std::string runs = "--benchmark_repetitions=" + std::to_string(defaultRuns);
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    if (!hasFlag(args, "--benchmark_repetitions")) {
        args.push_back(runs.data());
    }
    if (!hasFlag(args, "--benchmark_enable_random_interleaving")) {
        args.push_back(interleaving.data());
    }

    // The games find their data/ folder under the working directory: this tree's own.
    std::error_code error;
    std::filesystem::current_path(std::filesystem::path(STERNREGEN_DATA_DIR).parent_path(), error);
    if (error) {
        std::fprintf(stderr, "Can't enter the folder of %s: %s\n", STERNREGEN_DATA_DIR,
                     error.message().c_str());
        return 1;
    }
    // What the process entry and the menu have done before a game starts.
    if (SDL_Init(SDL_INIT_NOPARACHUTE) == -1) {
        std::fprintf(stderr, "Can't init SDL: %s\n", SDL_GetError());
        return 1;
    }
    std::atexit(SDL_Quit);
    initText();

    registerFrameBenchmark("SinglePlayer/Frame", singlePlayerPlain, frames);
    registerFrameBenchmark("SinglePlayer/Baseline", singlePlayerBaseline, frames);
    registerFrameBenchmark("SinglePlayer/Recorded", singlePlayerRecorded, frames);
    registerFrameBenchmark("Match/Frame", matchPlain, frames);
    registerFrameBenchmark("Match/Baseline", matchBaseline, frames);
    registerFrameBenchmark("Match/Recorded", matchRecorded, frames);
    registerFrameBenchmark("Match/Online", matchOnline, frames);

    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    CostSummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printCostSummary(reporter.costs);
    return reporter.failed ? 1 : 0;
}
