// What a frame of each mode costs beside the drawing alone that it needs: the real frame
// procedures and the real data/ folder on the scripted platform, headless on the dummy video
// driver. Prints both costs per frame, their ratio and the peak resident memory.
//
//   frame_cost [--frames=N] [Google Benchmark's own flags]

#include "cost_summary.h"
#include "drawing_only.h"

#include "app/text.h"
#include "playfield/game_random.h"
#include "support/scripted_platform.h"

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

// 48 s of virtual play at 16 ms a frame; the match's countdown would decide it after some 51 s.
constexpr int maxFrames = 3000;
constexpr int defaultRuns = 5;

// 16 ms a frame, the pace of 60 frames a second: the frame's 1 ms pause and a 15 ms flip that
// shows the frame through the dummy driver for real.
Script benchScript() {
    Script script;
    script.flipCostMs = 15;
    script.onFlip = [](SDL_Surface* screen) { SDL_Flip(screen); };
    return script;
}

void singlePlayerFrames(benchmark::State& state) {
    ScriptedPlatform platform(benchScript());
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
}

void singlePlayerDrawing(benchmark::State& state) {
    ScriptedPlatform platform(benchScript());
    SinglePlayerGameState game;
    startSinglePlayerGame(game);
    spawnBonus(game.bonus, gameRandom); // on the screen, so that it is drawn
    for (auto _ : state) {
        drawOnlySinglePlayerFrame(game);
    }
    endSinglePlayerGame(game);
}

// No key is held, so only the countdown could end the match, and the frames end before it.
void matchFrames(benchmark::State& state) {
    ScriptedPlatform platform(benchScript());
    TwoPlayerGameState game;
    startTwoPlayerGame(game);
    for (auto _ : state) {
        playTwoPlayerFrame(game);
    }
    if (game.finished) {
        state.SkipWithError("the match ended before its frames were played");
    }
    endTwoPlayerGame(game);
}

void matchDrawing(benchmark::State& state) {
    ScriptedPlatform platform(benchScript());
    TwoPlayerGameState game;
    startTwoPlayerGame(game);
    spawnBonus(game.bonus, gameRandom);
    for (auto _ : state) {
        drawOnlyMatchFrame(game);
    }
    endTwoPlayerGame(game);
}

double smallest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}
double largest(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

void registerFrameBenchmark(const char* name, void (*run)(benchmark::State&), int frames) {
    benchmark::RegisterBenchmark(name, run)
        ->Iterations(frames)
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("min", smallest)
        ->ComputeStatistics("max", largest);
}

// Takes --frames=N out of the arguments; 0 when it is not a number from 1 to maxFrames.
int takeFrameCount(std::vector<char*>& args) {
    int frames = maxFrames;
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

bool hasFlag(const std::vector<char*>& args, const std::string& flag) {
    return std::any_of(args.begin(), args.end(), [&](const char* arg) {
        return std::strncmp(arg, flag.c_str(), flag.size()) == 0;
    });
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    std::vector<char*> args(argv, argv + argc);
    const int frames = takeFrameCount(args);
    if (frames == 0) {
        std::fprintf(stderr, "--frames takes a number from 1 to %d\n", maxFrames);
        return 1;
    }
    // Several runs, in random order across the benchmarks, so that a change in the machine's
    // load falls on a frame and its drawing alike.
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

    registerFrameBenchmark("SinglePlayer/Frame", singlePlayerFrames, frames);
    registerFrameBenchmark("SinglePlayer/DrawingOnly", singlePlayerDrawing, frames);
    registerFrameBenchmark("Match/Frame", matchFrames, frames);
    registerFrameBenchmark("Match/DrawingOnly", matchDrawing, frames);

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
