// CSonarLink: the sonar host: the UDP sender of its records (CResonClient), the retries of
// an open that failed, and its health, judged from the records that went out and the
// errors the host's side reported. The loop's thread only; no lock.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "nav/navdata.h"
#include "relays/resonclient.h"
#include "suite/linkhealth.h"

class CSonarLink {
public:
    using Clock = CLinkHealth::Clock;
    using NowFn = std::function<Clock::time_point()>;

    explicit CSonarLink(NowFn now);

    // A press: a sender to `address` (dotted IPv4), made afresh; one attempt now, the
    // others from the tick, kRetryWaitMs apart.
    void Open(const std::string& address);
    // True once a press made the sender: the records are handed to it from then on.
    bool Exists() const { return m_pClient != nullptr; }
    // The navigation records of `nav`; nothing before a press.
    void RelayNav(const NavData& nav);
    // The depth record; nothing before a press.
    void SendDepth(double depth);
    // The records sent since the last look, counted, or the link failed.
    void NoteSends(Clock::time_point now);
    // From the tick: the open's retries.
    void OnTick(Clock::time_point now);
    // True while the tick has work here: an open to retry.
    bool WantsTicks() const;

    // An output that has sent nothing for this long counts as silent.
    void SetSilence(Clock::duration silence) { m_health.SetSilence(silence); }
    const CLinkHealth& Health() const { return m_health; }
    // Keeps `why` as the last error without changing the state (a press refused before
    // anything was opened).
    void NoteError(const std::string& why) { m_health.NoteError(why); }

private:
    NowFn m_now;
    CLinkHealth m_health;
    std::unique_ptr<CResonClient> m_pClient;
    Clock::time_point m_nextTry{};
    long long m_sent = 0;         // the client's sends counted so far
    bool m_bRefusalSaid = false;  // the run of refused records was said
};
