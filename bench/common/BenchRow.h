#pragma once
// One row of `make bench`'s table: BENCH <name> <value> <baseline> <ratio> <goal> ok|MISS, times in
// ms and memory in MB. A figure is judged against its goal, which may bound the value, the ratio
// to the baseline measured in the same run, or both; "-" stands for a baseline a figure has not.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Goal {
    double most = -1;       // the value may be at most this (-1: no bound)
    double least = -1;      // the value must be at least this (-1: no bound)
    double mostRatio = -1;  // value / baseline at most this (-1: no bound)
    std::string text;
};

inline bool PrintRow(const std::string& name, double value, double baseline, const Goal& goal) {
    double ratio = baseline > 0 ? value / baseline : -1;
    bool ok = true;
    if (goal.most >= 0 && value > goal.most) ok = false;
    if (goal.least >= 0 && value < goal.least) ok = false;
    if (goal.mostRatio >= 0 && (ratio < 0 || ratio > goal.mostRatio)) ok = false;
    char base[32] = "-", rat[32] = "-";
    if (baseline > 0) {
        std::snprintf(base, sizeof base, "%.3f", baseline);
        std::snprintf(rat, sizeof rat, "%.2f", ratio);
    }
    std::printf("BENCH %s %.3f %s %s %s %s\n", name.c_str(), value, base, rat,
                goal.text.empty() ? "-" : goal.text.c_str(), ok ? "ok" : "MISS");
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
