// CNavThinner: navigation records thinned by the navigator's time, for --every. Within
// each stretch (a run, or the part of one after a counter gap) it keeps the first record,
// then each record at least `every` after the last one kept, and the stretch's last
// record, so a thinned track still starts and ends where the vehicle did. An `every` of
// 0 keeps every record. Holds one record back at most.
#pragma once

#include <cstdint>

#include "review/divedecoder.h"

class CNavThinner {
public:
    // `everyCounts`: 1/16384 s.
    explicit CNavThinner(int64_t everyCounts) : m_every(everyCounts) {}

    // Calls write(const NavRecord&) for the records kept, in order: the last record of the
    // stretch before, when this record starts a new one, then this one, when kept.
    template <class Fn>
    void Offer(const NavRecord& rec, Fn&& write) {
        const bool bStart = rec.step.bNewRun || rec.step.bAfterGap;
        if (bStart && m_bHeld)
            write(m_held);
        m_bHeld = false;
        if (bStart || m_every <= 0 || rec.step.timeCounts - m_lastKept >= m_every) {
            m_lastKept = rec.step.timeCounts;
            write(rec);
        } else {
            m_held = rec;
            m_bHeld = true;
        }
    }

    // After the last record: the last stretch's last record, when it was held back.
    template <class Fn>
    void Finish(Fn&& write) {
        if (m_bHeld)
            write(m_held);
        m_bHeld = false;
    }

private:
    int64_t m_every;
    int64_t m_lastKept = 0;
    bool m_bHeld = false;
    NavRecord m_held{};
};
