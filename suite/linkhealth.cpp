/*
 * Tracks one link's condition from the events its owner reports. Those events set a stored base
 * state, while silence is never stored: State works it out from the timestamps each time it is
 * asked. A silent link therefore turns live again with its next delivery, with no timer involved.
 */
#include "suite/linkhealth.h"


const char* LinkStateName(ELinkState state) {
    switch (state) {
        case ELinkState::Closed:
            return "closed";
        case ELinkState::Connecting:
            return "connecting";
        case ELinkState::Live:
            return "live";
        case ELinkState::Silent:
            return "silent";
        case ELinkState::Failed:
            return "failed";
    }
    return "closed";
}

CLinkHealth::CLinkHealth(const char* units, bool bInput, Clock::duration silence)
    : m_units(units), m_bInput(bInput), m_silence(silence) {}

void CLinkHealth::Connecting(Clock::time_point) {
    m_base = EBase::Connecting;
}

void CLinkHealth::Opened(Clock::time_point now) {
    m_base = EBase::Open;
    m_bEverOpen = true;
    m_openedAt = now;
    // What went wrong before is over once the link is open again.
    m_lastError.clear();
}

void CLinkHealth::Failed(Clock::time_point, const std::string& why) {
    m_base = EBase::Failed;
    m_lastError = why;
}

void CLinkHealth::Delivered(Clock::time_point now, long long count) {
    m_count += count;
    m_lastDelivery = now;
    m_bDelivered = true;
    // Only an output recovers by delivering: an input that delivers is open already.
    if (m_base == EBase::Failed && !m_bInput && m_bEverOpen)
        m_base = EBase::Open;
}

ELinkState CLinkHealth::State(Clock::time_point now) const {
    switch (m_base) {
        case EBase::Closed:
            return ELinkState::Closed;
        case EBase::Connecting:
            return ELinkState::Connecting;
        case EBase::Failed:
            return ELinkState::Failed;
        case EBase::Open:
            break;
    }
    // Exactly at the limit still counts as live; a link without a limit compares against max() and
    // never turns silent.
    return now > SilentAfter() ? ELinkState::Silent : ELinkState::Live;
}

CLinkHealth::Clock::time_point CLinkHealth::SilentAfter() const {
    if (m_silence <= Clock::duration::zero() || m_base != EBase::Open)
        return Clock::time_point::max();
    // The later of the two instants counts, so a reopened link gets a full limit: last delivery at
    // 10 s, reopened at 60 s, limit 5 s gives 65 s, not 15 s.
    const Clock::time_point last =
        m_bDelivered && m_lastDelivery > m_openedAt ? m_lastDelivery : m_openedAt;
    return last + m_silence;
}

double CLinkHealth::SecondsSinceDelivery(Clock::time_point now) const {
    if (!m_bDelivered)
        return -1.0;
    return std::chrono::duration<double>(now - m_lastDelivery).count();
}
