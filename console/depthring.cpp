/*
 * Overwrites a fixed vector in a circle, finding the oldest sample from the next slot and the
 * count.
 */
#include "console/depthring.h"

CDepthRing::CDepthRing(size_t capacity) : m_samples(capacity < 1 ? 1 : capacity) {}

void CDepthRing::Add(const DepthSample& sample) {
    m_samples[m_next] = sample;
    m_next = (m_next + 1) % m_samples.size();
    if (m_size < m_samples.size())
        ++m_size;
}

const DepthSample& CDepthRing::At(size_t i) const {
    // Capacity is added first so the unsigned subtraction cannot wrap: full at 5, next 2 gives 2.
    const size_t oldest = (m_next + m_samples.size() - m_size) % m_samples.size();
    return m_samples[(oldest + i) % m_samples.size()];
}

size_t CDepthRing::Bytes() const {
    return sizeof(*this) + m_samples.capacity() * sizeof(DepthSample);
}
