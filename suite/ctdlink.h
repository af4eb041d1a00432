// CCtdLink: the CTD feed: its TCP connection (never holding the loop, healed when the
// peer goes), the records' assembly and scan, the salinity computed from each, and its
// health. The loop's thread only; no lock.
#pragma once

#include <functional>
#include <string>

#include "feeds/ctdfeed.h"
#include "feeds/refusalreport.h"
#include "suite/linkhealth.h"
#include "suite/reactor.h"
#include "suite/streamlink.h"

class CCtdLink {
public:
    using Clock = CLinkHealth::Clock;
    using NowFn = std::function<Clock::time_point()>;
    // Each record that scanned whole: its seven values and the salinity computed from it.
    using RecordFn = std::function<void(const float* ctd, double salinity)>;

    // `onReadable` wraps the wake-up (for timing); it must call Serve.
    CCtdLink(IReactor& reactor, NowFn now, std::function<void()> onReadable, RecordFn onRecord);

    // A press: a connect to `host`:`port` begins (never waits).
    void Open(const std::string& host, int port) { m_link.Open(host, port, m_now()); }
    // One wake-up: one receive, its records scanned. The number of records taken.
    int Serve();
    void OnTick(Clock::time_point now) { m_link.OnTick(now); }
    bool WantsTicks() const { return m_link.WantsTicks(); }

    void SetSilence(Clock::duration silence) { m_health.SetSilence(silence); }
    void SetReconnect(bool bReconnect) { m_link.SetReconnect(bReconnect); }

    // True once the connection was first made (the console's m_bCtdOpen); stays true.
    bool WasOpened() const { return m_bOpened; }
    const CLinkHealth& Health() const { return m_health; }
    // The connection's descriptor; -1 while there is none.
    int Descriptor() const { return m_link.Descriptor(); }
    // Records refused by their check (ctdrecord.h): never relayed or used for salinity.
    long long RefusedCount() const { return m_refusals.Count(); }

private:
    NowFn m_now;
    RecordFn m_onRecord;
    CLinkHealth m_health;
    CStreamLink m_link;
    CCtdFeed m_feed;
    CRefusalReport m_refusals{"CTD record", "not relayed or used for salinity"};
    bool m_bOpened = false;
};
