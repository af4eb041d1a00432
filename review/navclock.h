// The navigator's time as tarvel-log writes it: seconds of a day, in 1/16384 s counts.
// With a date (--date), the day's UTC time in ISO 8601; without one, a time of day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "review/numtext.h"
#include "review/runsplitter.h"

// Milliseconds of `counts` of the navigator's time, to the nearest.
inline int64_t NavMillis(int64_t counts) {
    return (counts * 1000 + (counts >= 0 ? 8192 : -8192)) / 16384;
}

class CNavClock {
public:
    // `dateDays`: days from 1970-01-01 to the day whose seconds the navigator counts.
    explicit CNavClock(std::optional<int64_t> dateDays) : m_dateDays(dateDays) {}

    bool HasDate() const { return m_dateDays.has_value(); }
    // Milliseconds since 1970-01-01 00:00 UTC; with no date, since the day began.
    int64_t UtcMillis(int64_t counts) const {
        return m_dateDays.value_or(0) * 86400000 + NavMillis(counts);
    }
    // 2026-12-16T06:00:01.250Z with a date, 06:00:01.250 without.
    void Append(std::string& out, int64_t counts) const {
        char text[kNumberRoom];
        out.append(text, static_cast<size_t>(Put(text, counts) - text));
    }
    // The same into `p`, which has room for kNumberRoom bytes; returns the end.
    char* Put(char* p, int64_t counts) const {
        return m_dateDays ? PutIsoUtc(p, UtcMillis(counts)) : PutClock(p, NavMillis(counts));
    }

private:
    std::optional<int64_t> m_dateDays;
};
