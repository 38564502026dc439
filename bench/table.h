// Each measure beside its floor, and the table of ratios printed at the end of a run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The times of a measure and of its floor, taken in the same iterations (rounds) one after the
// other, so that both see the same machine, the same files and the same moment of the run. The ratio
// is taken in each round: a disturbance of the machine then moves one round, not the comparison.
class Pair {
public:
    void add(std::int64_t measureNs, std::int64_t floorNs);
    // Counters: measure_ms and floor_ms (medians of the rounds), ratio (the median of the per-round
    // ratios), ratio_p25 and ratio_p75 (its interquartile range) and rounds. With a prefix, the same
    // under prefix_ (a second floor of the same rounds).
    void report(benchmark::State& state, const std::string& prefix = {}) const;

private:
    std::vector<double> m_measure, m_floor, m_ratio;
};

// The console's usual report, and at the end the table: for every row the median over the
// repetitions of the measure, of its floor and of their ratio, beside its target.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void printTable(std::FILE* out) const;

private:
    struct Result {
        std::map<std::string, double> counters;
        std::string error;
        bool median = false;
        long repetitions = 1;
    };
    std::map<std::string, Result> m_results; // by benchmark name
};

} // namespace bench
