// CCtdFeed: CTD records from the CTD's stream, scanned as each record completes.
#pragma once

#include <cstddef>

#include "feeds/ctdrecord.h"
#include "feeds/lineassembler.h"

// A record ends at its line feed, or after kCtdRecordMax bytes without one.
constexpr LineFormat kCtdRecordFormat{'\0', kCtdRecordMax};

class CCtdFeed {
public:
    // Calls onRecord(const float ctd[7], double salinity) for every record these bytes
    // complete whose seven numbers all scan, in order; a record that does not scan whole
    // is dropped without a call, so it changes nothing. Salinity is computed from the
    // record's temperature, conductivity (S/m, taken as mS/cm times ten) and pressure.
    // Never waits; a record that is still arriving is kept for the next call.
    template <class Fn>
    void Feed(const char* p, size_t n, Fn&& onRecord) {
        m_records.Feed(p, n, [&](const char* record, int) {
            float ctd[kCtdValues];
            double salinity;
            if (ConvertCtdRecord(record, ctd, salinity))
                onRecord(static_cast<const float*>(ctd), salinity);
        });
    }
    void Reset() { m_records.Reset(); }

private:
    CLineAssembler m_records{kCtdRecordFormat};
};
