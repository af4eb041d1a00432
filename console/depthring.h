// CDepthRing: the depths of the last half hour, one sample per command cycle (a depth that
// did not come in that cycle is NaN), for the Track window's depth plot. A circular
// buffer allocated once: the newest sample overwrites the oldest once it is full, so
// memory stays fixed however long the dive.
// Window thread only; no lock.
#pragma once

#include <cstddef>
#include <vector>

struct DepthSample {
    double utc;           // seconds since 1970-01-01 00:00 UTC
    float navDepth;       // navigator's depth, metres; NaN: no navigation message
    float pressureDepth;  // pressure depth, metres; NaN: no new depth line
};

class CDepthRing {
public:
    // Thirty minutes of command cycles, 21 ticks of 25 ms: 1800 s / 0.525 s, rounded up.
    static constexpr size_t kDefaultCapacity = 3430;

    explicit CDepthRing(size_t capacity = kDefaultCapacity);  // at least 1

    void Add(const DepthSample& sample);
    size_t Size() const { return m_size; }
    size_t Capacity() const { return m_samples.size(); }
    // Sample `i`, 0 the oldest kept, Size() - 1 the newest; i < Size().
    const DepthSample& At(size_t i) const;
    // Memory the ring holds, itself included; fixed from construction.
    size_t Bytes() const;

private:
    std::vector<DepthSample> m_samples;  // sized to the capacity at construction
    size_t m_next = 0;                   // slot of the next sample
    size_t m_size = 0;
};
