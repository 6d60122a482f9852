#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// CPU time per frame in microseconds over the runs of one benchmark.
struct FrameCost {
    double median = 0;
    double min = 0;
    double max = 0;
};

// The console's usual report, which also keeps each benchmark's cost per frame for the summary.
class CostSummaryReporter : public benchmark::ConsoleReporter {
  public:
    // Coloured only on a terminal.
    CostSummaryReporter();
    void ReportRuns(const std::vector<Run>& runs) override;

    std::map<std::string, FrameCost> costs; // by benchmark name
};

// Ends a run with an error, noted here: the versions of the library disagree on how a report
// tells of one, but all of them take SkipWithError.
void failRun(benchmark::State& state, const char* why);
// Whether any run was failed so.
bool aRunFailed();

// "<mode>: frame ..., baseline ..., ratio ..." for each mode, then the peak resident memory.
void printCostSummary(const std::map<std::string, FrameCost>& costs);
