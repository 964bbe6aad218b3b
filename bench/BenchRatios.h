// Console reporter that also remembers each benchmark's time per iteration,
// so a benchmark program can print its figures as ratios against a baseline
// measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                d_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // Time per iteration of a benchmark by its full name, or 0 when it did not run.
    double time(const std::string& name) const
    {
        auto it = d_times.find(name);
        return it == d_times.end() ? 0.0 : it->second;
    }

    void printRatio(const char* label, const std::string& numerator, const std::string& denominator) const
    {
        double a = time(numerator), b = time(denominator);
        if (a > 0 && b > 0) std::printf("%-60s %8.3f\n", label, a / b);
    }

private:
    std::map<std::string, double> d_times;
};
