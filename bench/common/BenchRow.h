#pragma once
// One row of `make bench`'s table: BENCH <name> <value> <baseline> <ratio> <goal> ok|MISS, times in
// ms and memory in MB. A figure is judged against its goal, which may bound the value, the ratio
// to the baseline measured in the same run, or both; "-" stands for a baseline a figure has not
// (passed as 0). A figure no measurement can give (zero, negative, not a number, infinite) is a
// MISS whatever its goal, with the reason after it: it means the measure itself went wrong.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Goal {
    double most = -1;        // the value may be at most this (-1: no bound)
    double least = -1;       // the value must be at least this (-1: no bound)
    double mostRatio = -1;   // value / baseline at most this (-1: no bound)
    double leastRatio = -1;  // value / baseline at least this (-1: no bound)
    std::string text;
};

// Why a figure cannot be a measurement, or an empty text when it can.
inline std::string ImpossibleFigure(double value, double baseline) {
    auto why = [](double v) -> std::string {
        if (std::isnan(v)) return "not a number";
        if (std::isinf(v)) return "infinite";
        if (v < 0) return "negative";
        if (v == 0) return "zero";
        return "";
    };
    if (std::string w = why(value); !w.empty()) return "impossible value: " + w;
    // A baseline of 0 is "none"; any other figure must be a measurement too.
    if (baseline != 0)
        if (std::string w = why(baseline); !w.empty()) return "impossible baseline: " + w;
    return "";
}

inline bool PrintRow(const std::string& name, double value, double baseline, const Goal& goal) {
    const std::string impossible = ImpossibleFigure(value, baseline);
    double ratio = impossible.empty() && baseline > 0 ? value / baseline : -1;
    bool ok = impossible.empty();
    if (goal.most >= 0 && value > goal.most) ok = false;
    if (goal.least >= 0 && value < goal.least) ok = false;
    if (goal.mostRatio >= 0 && (ratio < 0 || ratio > goal.mostRatio)) ok = false;
    if (goal.leastRatio >= 0 && (ratio < 0 || ratio < goal.leastRatio)) ok = false;
    char base[32] = "-", rat[32] = "-";
    if (baseline != 0) std::snprintf(base, sizeof base, "%.3f", baseline);
    if (ratio >= 0) std::snprintf(rat, sizeof rat, "%.2f", ratio);
    std::printf("BENCH %s %.3f %s %s %s %s%s\n", name.c_str(), value, base, rat,
                goal.text.empty() ? "-" : goal.text.c_str(), ok ? "ok" : "MISS",
                impossible.empty() ? "" : (" (" + impossible + ")").c_str());
    std::fflush(stdout);
    return ok;
}

inline double Milliseconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The two in turn, A B A B ..., so a machine that slows down slows both alike; the medians.
inline std::pair<double, double> Paired(int rounds, const std::function<void()>& a,
                                        const std::function<void()>& b) {
    std::vector<double> ta, tb;
    a();
    b();
    for (int i = 0; i < rounds; ++i) {
        ta.push_back(Milliseconds(a));
        tb.push_back(Milliseconds(b));
    }
    return {Median(ta), Median(tb)};
}

}  // namespace bench
