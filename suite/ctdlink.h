// CCtdLink: the CTD feed: the records' assembly and check and the salinity computed from
// each, over a sensor link (CSensorLink). The loop's thread only; no lock.
#pragma once

#include <functional>

#include "feeds/ctdfeed.h"
#include "feeds/refusalreport.h"
#include "suite/sensorlink.h"

class CCtdLink : public CSensorLink {
public:
    // Each record that scanned whole: its seven values and the salinity computed from it.
    using RecordFn = std::function<void(const float* ctd, double salinity)>;

    // `onReadable` wraps the wake-up (for timing); it must call Serve.
    CCtdLink(IReactor& reactor, NowFn now, std::function<void()> onReadable, RecordFn onRecord);

    // One wake-up: one receive, its records scanned. The number of records taken.
    int Serve();
    // Records refused by their check (ctdrecord.h): never relayed or used for salinity.
    long long RefusedCount() const { return m_refusals.Count(); }

private:
    RecordFn m_onRecord;
    CCtdFeed m_feed;
    CRefusalReport m_refusals{"CTD record", "not relayed or used for salinity"};
};
