// CTickStats: how long the handlers of one kind (timer ticks, or wake-ups of the links'
// readiness watches) held the window thread, call by call, for the console's
// --tick-stats report.
//
// Memory is fixed however long the console runs: a count, the longest tick and a
// histogram with two significant digits per decade, from which percentiles are read.
// Window thread only; no lock.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

class CTickStats {
public:
    using Clock = std::chrono::steady_clock;

    // Times one handler into the statistics it is given, from `start` to the scope's end,
    // and leaves the end in `lastEnd`. With null statistics it times nothing and reads
    // no clock.
    class CScope {
    public:
        CScope(CTickStats* pStats, Clock::time_point start, Clock::time_point& lastEnd);
        ~CScope();
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;

    private:
        CTickStats* m_pStats;
        Clock::time_point m_start;
        Clock::time_point& m_lastEnd;
    };

    // Records one tick that took `us` microseconds; a negative duration counts as 0.
    void Add(int64_t us);

    int64_t Count() const { return m_count; }
    int64_t LongestUs() const { return m_longestUs; }
    // The least duration d, in microseconds, such that at least `fraction` (0 to 1) of the
    // ticks took no longer than d. Exact below 100 us; above, d is the upper end of a
    // bucket at most 10 % wide, and never more than the longest tick. 0 without ticks.
    int64_t PercentileUs(double fraction) const;
    // One line without its line end, for example with "tick stats" and "ticks":
    // "tick stats: N ticks, longest A ms, 99th percentile B ms".
    std::string Summary(const char* name, const char* units) const;

private:
    // 100 exact buckets below 100 us, then 90 per decade up to kDecades decades further;
    // longer ticks share the last bucket.
    static constexpr int kDecades = 8;
    static constexpr int kBuckets = 100 + 90 * kDecades;
    static int BucketOf(int64_t us);
    static int64_t BucketTopUs(int bucket);

    std::array<int64_t, kBuckets> m_buckets{};
    int64_t m_count = 0;
    int64_t m_longestUs = 0;
};
