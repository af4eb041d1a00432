// Figures the system benchmarks read and print: how long the console's handlers held its
// window (its --tick-stats lines), summaries of latency samples, and the comparison of a
// figure with the same figure of a baseline console.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/system_child.h"

namespace sysbench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// One --tick-stats line: "<name>: N <units>, longest A ms, 99th percentile B ms".
struct SHandlerStats {
    bool bFound = false;  // false when the console printed no such line
    long long count = 0;
    double longestMs = 0.0;
    double p99Ms = 0.0;
};

// The line of `err` that starts with `name` (e.g. "tick stats"), read; bFound is false
// when there is none or it does not read as above.
inline SHandlerStats ReadHandlerStats(const std::string& err, const std::string& name) {
    SHandlerStats s;
    const std::string line = LineStartingWith(err, name + ":");
    if (line.empty())
        return s;
    char units[32] = {};
    const std::string format = name + ": %lld %31[a-z-], longest %lf ms, 99th percentile %lf ms";
    s.bFound =
        std::sscanf(line.c_str(), format.c_str(), &s.count, units, &s.longestMs, &s.p99Ms) == 4;
    return s;
}

// Both of the console's lines. A console from before the links were served on their
// readiness prints the tick line only; its ticks then include the links' polls.
struct SConsoleStats {
    SHandlerStats ticks;
    SHandlerStats wakeUps;

    // The longest any timed handler held the window; -1 when neither line was printed.
    double LongestMs() const {
        if (!ticks.bFound && !wakeUps.bFound)
            return -1.0;
        return std::max(ticks.bFound ? ticks.longestMs : 0.0,
                        wakeUps.bFound ? wakeUps.longestMs : 0.0);
    }
};

inline SConsoleStats ReadConsoleStats(const std::string& err) {
    return {ReadHandlerStats(err, "tick stats"), ReadHandlerStats(err, "wake-up stats")};
}

// Two indented lines: the longest handler of either kind, and each kind's figures.
inline void PrintConsoleStats(const SConsoleStats& s) {
    auto part = [](const SHandlerStats& h, const char* units) {
        char text[128];
        if (!h.bFound)
            std::snprintf(text, sizeof text, "no %s line", units);
        else
            std::snprintf(text, sizeof text, "%lld %s, longest %.3f ms, 99th percentile %.3f ms",
                          h.count, units, h.longestMs, h.p99Ms);
        return std::string(text);
    };
    if (s.LongestMs() < 0.0) {
        std::printf("  handlers: the console printed no --tick-stats lines\n");
        return;
    }
    std::printf("  longest handler %.3f ms (ticks and wake-ups; start-up included)\n",
                s.LongestMs());
    std::printf("    %s; %s\n", part(s.ticks, "ticks").c_str(),
                part(s.wakeUps, "wake-ups").c_str());
}

// A process's CPU time `cpu` over `wall` seconds, as the system programs print it.
inline void PrintCpu(double cpu, double wall) {
    std::printf("  CPU %.2f s in %.1f s: %.2f s a minute, %.2f %% of a core\n", cpu, wall,
                cpu * 60.0 / wall, 100.0 * cpu / wall);
}

// The value below which `fraction` of the sorted samples lie (nearest rank).
inline double Percentile(const std::vector<double>& sorted, double fraction) {
    const size_t rank =
        static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size() - 1, rank > 0 ? rank - 1 : 0)];
}

struct SLatency {
    size_t count = 0;
    double medianMs = 0.0;
    double p99Ms = 0.0;
    double longestMs = 0.0;
    double shortestMs = 0.0;
};

inline SLatency Summarize(std::vector<double> samples) {
    SLatency s;
    if (samples.empty())
        return s;
    std::sort(samples.begin(), samples.end());
    s.count = samples.size();
    s.medianMs = Percentile(samples, 0.5);
    s.p99Ms = Percentile(samples, 0.99);
    s.longestMs = samples.back();
    s.shortestMs = samples.front();
    return s;
}

inline void PrintLatency(const SLatency& s) {
    std::printf("  median %.2f ms, 99th percentile %.2f ms, longest %.2f ms, shortest %.2f ms\n",
                s.medianMs, s.p99Ms, s.longestMs, s.shortestMs);
}

// "name: <a> A, <b> B, ratio A/B" for one figure of two programs (two builds of the
// console, or the console and gpsd); a figure that one of them lacks (negative) is said
// to be missing.
inline void PrintRatio(const char* name, const char* aName, double a, const char* bName, double b,
                       const char* unit) {
    if (a < 0.0 || b < 0.0) {
        auto figure = [unit](double v) {
            char text[48] = "none";
            if (v >= 0.0)
                std::snprintf(text, sizeof text, "%.3f %s", v, unit);
            return std::string(text);
        };
        std::printf("  %s: %s %s, %s %s\n", name, aName, figure(a).c_str(), bName,
                    figure(b).c_str());
        return;
    }
    std::printf("  %s: %s %.3f %s, %s %.3f %s, ratio %.3g\n", name, aName, a, unit, bName, b, unit,
                b > 0.0 ? a / b : 0.0);
}

// The same for the console under test and the baseline console.
inline void PrintRatio(const char* name, double current, double baseline, const char* unit) {
    PrintRatio(name, "current", current, "baseline", baseline, unit);
}

}  // namespace sysbench
