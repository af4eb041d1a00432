/*
 * Compares each navigation message with the one before to number runs, count losses and carry the
 * time past its 32-bit wrap. Next needs the messages in log order.
 */
#include "review/runsplitter.h"

namespace {
constexpr int64_t kRunGapCounts =
    CRunSplitter::kRunGapSeconds * static_cast<int64_t>(kNavTimeCountsPerSecond);
constexpr uint16_t kCounterBack = 32768;
}  // namespace

NavStep CRunSplitter::Next(uint16_t cntr, uint32_t time) {
    NavStep step{};
    // Modulo 2^16: from 65535 to 2 is a step of 3, so two messages were lost.
    const auto counterStep = static_cast<uint16_t>(cntr - m_cntr);
    // The step taken as signed: a wrap of the field goes forward.
    const auto timeStep = static_cast<int32_t>(time - m_time);
    const bool bNewRun =
        m_run == 0 || timeStep < 0 || counterStep >= kCounterBack || timeStep > kRunGapCounts;
    if (bNewRun) {
        ++m_run;
        m_timeCounts = time;
        step.bNewRun = true;
    } else {
        m_timeCounts += timeStep;
        if (counterStep > 1) {
            step.bAfterGap = true;
            step.lost = counterStep - 1u;
        }
    }
    m_cntr = cntr;
    m_time = time;
    step.run = m_run;
    step.timeCounts = m_timeCounts;
    return step;
}
