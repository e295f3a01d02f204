#pragma once

// For the benchmarks: a console reporter that remembers each benchmark's time per iteration
// and prints the ratio of a benchmark to its floor at the end. Header only.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    // The time of a single run, or the median of repetitions.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Iteration && run.iterations > 0) || median) {
                // The name up to options such as "/min_time:2.000".
                const std::string name = run.run_name.function_name;
                if (median || !m_medians.count(name)) {
                    m_times[name] = run.GetAdjustedRealTime();
                }
                if (median) {
                    m_medians[name] = true;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Prints "what: time vs floor time: ratio (aim <= aim)"; nothing when either did not run.
    void PrintRatio(const char* what, const std::string& core, const std::string& floor, double aim = 1.5) const {
        const auto c = m_times.find(core);
        const auto f = m_times.find(floor);
        if (c == m_times.end() || f == m_times.end() || f->second <= 0) {
            return;
        }
        std::printf("%-44s %10.2f us vs floor %10.2f us: %.2fx (aim <= %.2gx)\n", what, c->second / 1000.0,
                    f->second / 1000.0, c->second / f->second, aim);
    }

private:
    std::map<std::string, double> m_times;  // nanoseconds
    std::map<std::string, bool> m_medians;
};
