// CRunSplitter: where a raw log's runs begin, and where messages were lost within a run.
//
// The console appends every run to the same log, one after another, with nothing between
// them, so runs are told apart by the navigation messages themselves (their counter and
// the navigator's time). A navigation message starts a new run when
//   - it is the first, or
//   - the navigator's time goes back (a step of 2^31 counts or more, taken as signed,
//     so the time field wrapping at 2^32 counts, after three days, goes on), or
//   - the counter goes back (a step of 32768 or more modulo 2^16, so the counter
//     wrapping at 65536 goes on), or
//   - the navigator's time jumps forward by more than kRunGapSeconds: a console that was
//     closed and started again, or a line that was away for longer.
// Otherwise it continues the run; a counter step of n > 1 is a gap in which n - 1
// messages were lost, and the message after it starts a new stretch. A counter that
// repeats (step 0) continues the run and loses nothing.
//
// The navigator's time is carried on within a run past the field's wrap, so a run's
// times always grow.
#pragma once

#include <cstdint>

constexpr double kNavTimeCountsPerSecond = 16384.0;

struct NavStep {
    uint64_t run;        // 1 for the first run
    bool bNewRun;        // this message starts run `run`
    bool bAfterGap;      // the first message after a counter gap within the run
    uint32_t lost;       // messages the gap means lost; 0 without a gap
    int64_t timeCounts;  // the navigator's time, carried past the field's wrap, 1/16384 s
};

class CRunSplitter {
public:
    // A forward jump of the navigator's time longer than this starts a new run.
    static constexpr int64_t kRunGapSeconds = 10;

    NavStep Next(uint16_t cntr, uint32_t time);

private:
    uint64_t m_run = 0;
    uint16_t m_cntr = 0;
    uint32_t m_time = 0;
    int64_t m_timeCounts = 0;
};
