/*
 * Gathers each benchmark's CPU cost as the library reports its runs, then prints the costs side by
 * side. ReportRuns fills the map that printCostSummary reads, so the summary comes after the
 * benchmarks have run. Failures go separately, through one flag that failRun sets and nothing here
 * clears.
 */
#include "cost_summary.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace {

bool anyRunFailed = false;

} // namespace

void failRun(benchmark::State& state, const char* why) {
    anyRunFailed = true;
    state.SkipWithError(why);
}

bool aRunFailed() {
    return anyRunFailed;
}

CostSummaryReporter::CostSummaryReporter()
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void CostSummaryReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Keyed by the bare function name, without suffixes such as the iteration count, so that
        // "Match/Frame" is found later.
        FrameCost& cost = costs[run.run_name.function_name];
        const double us = run.GetAdjustedCPUTime();
        // A lone run has no aggregates and stands for all three figures; repeated runs are passed
        // over until their aggregates come.
        if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
            cost = FrameCost{us, us, us};
        } else if (run.aggregate_name == "median") {
            cost.median = us;
        } else if (run.aggregate_name == "min") {
            cost.min = us;
        } else if (run.aggregate_name == "max") {
            cost.max = us;
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

void printCostSummary(const std::map<std::string, FrameCost>& costs) {
    std::printf("\nCPU time per frame, median of the runs (min-max):\n");
    for (const char* mode : {"SinglePlayer", "Match"}) {
        const auto frame = costs.find(std::string(mode) + "/Frame");
        const auto baseline = costs.find(std::string(mode) + "/Baseline");
        // A benchmark filter can leave either out, and a ratio needs both.
        if (frame == costs.end() || baseline == costs.end()) {
            continue;
        }
        const FrameCost& f = frame->second;
        const FrameCost& d = baseline->second;
        // A frame of 210 us against a baseline of 200 us gives 1.050.
        std::printf("%-13s frame %.1f us (%.1f-%.1f), baseline %.1f us (%.1f-%.1f), "
                    "ratio %.3f\n",
                    mode, f.median, f.min, f.max, d.median, d.min, d.max, f.median / d.median);
        const auto recorded = costs.find(std::string(mode) + "/Recorded");
        if (recorded != costs.end()) {
            const FrameCost& r = recorded->second;
            std::printf("%-13s recorded %.1f us (%.1f-%.1f), ratio to the frame %.3f\n", mode,
                        r.median, r.min, r.max, r.median / f.median);
        }
    }
    // The peak covers the whole process, not one benchmark.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %ld KiB\n", usage.ru_maxrss);
}
