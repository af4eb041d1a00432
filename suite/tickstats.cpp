#include "suite/tickstats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

CTickStats::CScope::CScope(CTickStats* pStats, Clock::time_point start, Clock::time_point& lastEnd)
    : m_pStats(pStats), m_start(start), m_lastEnd(lastEnd) {}

CTickStats::CScope::~CScope() {
    if (m_pStats == nullptr)
        return;
    const Clock::time_point end = Clock::now();
    m_pStats->Add(std::chrono::duration_cast<std::chrono::microseconds>(end - m_start).count());
    m_lastEnd = end;
}

// Below 100 us a bucket per microsecond. From there on, a value with its first two digits
// m (10 to 99) in decade e (the value is m * 10^e plus less than 10^e) lands in bucket
// 100 + 90 * (e - 1) + (m - 10).
int CTickStats::BucketOf(int64_t us) {
    if (us < 100)
        return static_cast<int>(us);
    int decade = 0;
    int64_t mantissa = us;
    while (mantissa >= 100) {
        mantissa /= 10;
        ++decade;
    }
    const int bucket = 100 + 90 * (decade - 1) + static_cast<int>(mantissa - 10);
    return std::min(bucket, kBuckets - 1);
}

int64_t CTickStats::BucketTopUs(int bucket) {
    if (bucket < 100)
        return bucket;
    const int decade = 1 + (bucket - 100) / 90;
    const int64_t mantissa = 10 + (bucket - 100) % 90;
    int64_t scale = 1;
    for (int i = 0; i < decade; ++i) scale *= 10;
    return (mantissa + 1) * scale - 1;
}

void CTickStats::Add(int64_t us) {
    us = std::max<int64_t>(us, 0);
    ++m_buckets[BucketOf(us)];
    ++m_count;
    m_longestUs = std::max(m_longestUs, us);
}

int64_t CTickStats::PercentileUs(double fraction) const {
    if (m_count == 0)
        return 0;
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    // The tolerance keeps a product such as 0.99 * 100 from rounding up to the next rank.
    const double exact = clamped * static_cast<double>(m_count);
    const int64_t rank = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(exact - 1e-9)));
    int64_t seen = 0;
    for (int b = 0; b < kBuckets; ++b) {
        seen += m_buckets[b];
        // The last bucket has no top of its own: it holds everything beyond the decades.
        if (seen >= rank)
            return b == kBuckets - 1 ? m_longestUs : std::min(BucketTopUs(b), m_longestUs);
    }
    return m_longestUs;
}

std::string CTickStats::Summary(const char* name, const char* units) const {
    char line[160];
    std::snprintf(line, sizeof line, "%s: %lld %s, longest %.3f ms, 99th percentile %.3f ms", name,
                  static_cast<long long>(m_count), units, static_cast<double>(m_longestUs) / 1000.0,
                  static_cast<double>(PercentileUs(0.99)) / 1000.0);
    return line;
}
